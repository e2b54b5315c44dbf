# The two commands of the quick start: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# The 32-bit x86 build of the core and its unit tests (x87 arithmetic).
BUILD_M32 ?= build-m32
# The 32-bit Windows build, Velmora.mexw32, and its tests under Wine, with
# the 64-bit Linux reference they are compared with.
BUILD_W32 ?= build-w32
BUILD_X64_REFERENCE ?= build-x64-reference
# The document counts of bench-memory's whole runs at K = 1,000 (bench/peak_memory.sh);
# "200000 1000000" adds the million.
BENCH_DOCUMENTS ?= 200000

.PHONY: all build test clean

all: build

# Each command first installs the packages it needs where they are
# missing (tools/setup-deps.sh: demo, test or reliability);
# VELMORA_SKIP_SETUP=1 skips that, for those who manage them themselves.
SETUP = $(if $(filter 1,$(VELMORA_SKIP_SETUP)),@:,tools/setup-deps.sh)
.PHONY: deps-demo deps-test deps-python deps-reliability deps-w32
deps-demo:
	$(SETUP) demo
deps-python:
	$(SETUP) python
deps-test:
	$(SETUP) test
deps-reliability:
	$(SETUP) reliability
deps-w32:
	$(SETUP) w32

build: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=ON \
	  -DVELMORA_BUILD_BENCH=ON -DVELMORA_PYTHON=ON
	cmake --build $(BUILD) -j $(JOBS)

test: build build-m32
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(BUILD_M32) --output-on-failure -j $(JOBS)

# The demo: builds the tool and fits the King James Bible, chapter by
# chapter, with one block of topics per kind of book (examples/README.md).
# It needs the compiler, CMake and the tool's libraries only.
DEMO_OUTPUT ?= $(BUILD)/demo-output
.PHONY: demo
demo: deps-demo
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target velmora
	$(BUILD)/velmora fit examples/kjv/docword.txt --format uci \
	  --labels examples/kjv/labels.txt -o $(DEMO_OUTPUT) --force \
	  --shared-topics 8 --class-topics 4 --alpha 0.1 --beta 0.01 \
	  --burnin 400 --samples 10 --lag 10 --seed 1 --print-topics 10 \
	  --sampler exact

# The benchmarks of docs/performance.md: the reference and the fast kernels
# side by side, and the floor, on the synthetic corpora and the demo corpus;
# then the peak memory of whole runs of the tool and of the MEX function.
.PHONY: bench bench-memory
bench: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target velmora_bench
	VELMORA_DEMO_CORPUS=examples/kjv $(BUILD)/bench/velmora_bench \
	  --benchmark_min_time=2 --benchmark_repetitions=3 \
	  --benchmark_report_aggregates_only=true
	$(MAKE) bench-memory

bench-memory: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target velmora velmora_mex_octave write_synthetic_corpus \
	  write_lda_corpus
	VELMORA_BENCH_DOCUMENTS="$(BENCH_DOCUMENTS)" bench/peak_memory.sh $(BUILD)

# The peak memory of each process of an MPI job against one process's
# (docs/scaling.md), where velmora-mpi is built; BENCH_RANKS processes.
BENCH_RANKS ?= 4
.PHONY: bench-mpi-memory
bench-mpi-memory: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target velmora velmora-mpi write_lda_corpus
	VELMORA_BENCH_DOCUMENTS="$(BENCH_DOCUMENTS)" VELMORA_BENCH_RANKS="$(BENCH_RANKS)" \
	  bench/mpi/rank_peaks.sh $(BUILD)

# What a checkpoint costs (docs/performance.md): its capture and its write
# on the demo corpus and on 5 million tokens.
.PHONY: bench-checkpoint
bench-checkpoint: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target velmora_checkpoint_bench
	VELMORA_DEMO_CORPUS=examples/kjv $(BUILD)/bench/velmora_checkpoint_bench \
	  --benchmark_min_time=2 --benchmark_repetitions=3 \
	  --benchmark_report_aggregates_only=true

# A fit through the Python package against the same fit through the C++
# interface, on the demo corpus (bench/python_overhead.py).
.PHONY: bench-python
bench-python: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_BENCH=ON -DVELMORA_PYTHON=ON
	cmake --build $(BUILD) -j $(JOBS) --target velmora_fit_timer velmora_python
	PYTHONPATH=$(BUILD)/python /usr/bin/python3 bench/python_overhead.py \
	  $(BUILD)/bench/velmora_fit_timer examples/kjv 5

# The reliability checks of docs/reliability.md, run by CI after `make
# test`: every test under AddressSanitizer and UndefinedBehaviorSanitizer
# (the Octave-hosted ones with the runtime preloaded into octave-cli, whose
# own leaks are not ours), valgrind memcheck of the tool, and each fuzz
# target for FUZZ_SECONDS.
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_TSAN ?= build-tsan
FUZZ_SECONDS ?= 60
OCTAVE_HOSTED_TESTS = ^octave\.|^cli\.mex_identity$$|^cli\.mex_infer_identity$$
# Open MPI's libraries and the components they load keep what they allocate
# past MPI_Finalize: under mpirun the sanitizers check memory errors, not leaks.
MPI_LAUNCHED_TESTS = ^distributed\.round_messages|^cli\.mpi$$
# The README's examples and the installed programs run in `make test`'s
# build: they call the Python package, the MEX files in Octave and mpirun,
# which the sanitizer build does not have or cannot host uninstrumented.
MAKE_TEST_ONLY_TESTS = ^docs\.|^install\.
.PHONY: check-reliability check-sanitize check-threads check-valgrind check-fuzz
check-reliability: check-sanitize check-threads check-valgrind check-fuzz

check-sanitize: deps-reliability
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Release -DVELMORA_SANITIZE=ON \
	  -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=OFF
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS) \
	  -E '$(OCTAVE_HOSTED_TESTS)|$(MPI_LAUNCHED_TESTS)|$(MAKE_TEST_ONLY_TESTS)'
	LD_PRELOAD=$$(g++ -print-file-name=libasan.so) ASAN_OPTIONS=detect_leaks=0 \
	  ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS) -R '$(OCTAVE_HOSTED_TESTS)'
	ASAN_OPTIONS=detect_leaks=0 \
	  ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS) -R '$(MPI_LAUNCHED_TESTS)'

# The burn-in's alpha step on several threads, under ThreadSanitizer: the
# sampler's unit tests, which run it in every number of parts.
check-threads: deps-reliability
	cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=ON \
	  -DVELMORA_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=thread -g" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target sampler_tests
	TSAN_OPTIONS=halt_on_error=1 $(BUILD_TSAN)/tests/sampler_tests

check-valgrind: deps-reliability build
	tests/reliability/valgrind_cli.sh $(BUILD)/velmora

check-fuzz: deps-reliability
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target velmora_fuzzers
	fuzz/run_fuzzers.sh $(BUILD_FUZZ) $(FUZZ_SECONDS) $(JOBS)

.PHONY: build-m32
build-m32: deps-test
	cmake -S . -B $(BUILD_M32) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-i386.cmake
	cmake --build $(BUILD_M32) -j $(JOBS)

# Velmora.mexw32, cross-built with mingw-w64 (cmake/toolchain-mingw-i686.cmake),
# and its tests under Wine: the core's unit and golden tests, the DLL's
# exports and imports, the hostile calls through the console host over
# the test doubles of libmx.dll and libmex.dll, and the golden calls
# against the Linux references: the 32-bit x87 one built in $(BUILD_M32)
# and the 64-bit one in $(BUILD_X64_REFERENCE).
REFERENCE_HOSTS = velmora_mex_host_reference velmora_mex_host_reference_stored_log
.PHONY: test-w32
test-w32: deps-w32
	cmake -S . -B $(BUILD_M32) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-i386.cmake
	cmake --build $(BUILD_M32) -j $(JOBS) --target $(REFERENCE_HOSTS)
	cmake -S . -B $(BUILD_X64_REFERENCE) -DCMAKE_BUILD_TYPE=Release \
	  -DVELMORA_MEX_REFERENCE_ONLY=ON
	cmake --build $(BUILD_X64_REFERENCE) -j $(JOBS) --target $(REFERENCE_HOSTS)
	cmake -S . -B $(BUILD_W32) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-mingw-i686.cmake \
	  -DVELMORA_X87_REFERENCE_DIR=$(CURDIR)/$(BUILD_M32) \
	  -DVELMORA_SSE2_REFERENCE_DIR=$(CURDIR)/$(BUILD_X64_REFERENCE)
	cmake --build $(BUILD_W32) -j $(JOBS)
	ctest --test-dir $(BUILD_W32) --output-on-failure -j $(JOBS)

# Everything a user runs, built and installed under PREFIX (default
# /usr/local): velmora and velmora-mpi in PREFIX/bin (where the Slurm
# scripts find them by name), the MEX files in PREFIX/lib/velmora/octave
# (and .../matlab where built), and the Python package where the Python
# looks under PREFIX (PYTHON_INSTALL_DIR=... puts it elsewhere). Parts
# whose packages are missing (MPI, Octave) are left out.
PREFIX ?= /usr/local
.PHONY: install
install: deps-python
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_PYTHON=ON \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DVELMORA_PYTHON_INSTALL_DIR=$(PYTHON_INSTALL_DIR)
	cmake --build $(BUILD) -j $(JOBS) --target velmora_installed
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Python package `velmora`, built and installed where Debian's
# python3 finds it (its platlib, /usr/local/lib/python3.X/dist-packages;
# PYTHON_INSTALL_DIR=... puts it elsewhere).
PYTHON_INSTALL_DIR ?=
.PHONY: install-python
install-python: deps-python
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_PYTHON=ON \
	  -DVELMORA_PYTHON_INSTALL_DIR=$(PYTHON_INSTALL_DIR)
	cmake --build $(BUILD) -j $(JOBS) --target velmora_python
	cmake --install $(BUILD) --component python --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD_M32) $(BUILD_W32) $(BUILD_X64_REFERENCE) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_TSAN)

# The report (docs/performance.md): the cost of its JSON, then the page's
# size and drawing time in headless Chromium (the Python with selenium).
BROWSER_PYTHON ?= /usr/bin/python3
.PHONY: bench-report
bench-report:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target velmora_report_bench report_fixture
	$(BUILD)/bench/velmora_report_bench --benchmark_min_time=2 \
	  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
	$(BROWSER_PYTHON) bench/report_render.py $(BUILD)/report_fixture 5
