# The `velmora` command-line tool: reads a corpus, runs the core's fit and
# writes the output directory. Everything but its main() is the library
# velmora::cli (velmora_cli), which `velmora` and velmora-mpi
# (cmake/VelmoraDistributed.cmake) link, so that each source is compiled
# once. Its libraries come from the system:
# CLI11 (arguments), matio and HDF5 (model.mat), nlohmann-json (summary.json), zlib
# (topic-state.gz, the checkpoint's crc32) and PCRE2 (--token-regex).
find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(MATIO REQUIRED IMPORTED_TARGET matio)
pkg_check_modules(HDF5 REQUIRED IMPORTED_TARGET hdf5)
find_package(ZLIB REQUIRED)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)

set(VELMORA_CLI_SOURCES
  # The command: its options, the fit and its progress, warnings, errors.
  src/cli/command_line.cc
  src/cli/familiar_options.cc
  src/cli/option_suggestion.cc
  src/cli/counted.cc
  src/cli/option_values.cc
  src/cli/run_option_flags.cc
  src/cli/fit_options.cc
  src/cli/fit_command.cc
  src/cli/fit_files.cc
  src/cli/chain_outputs.cc
  src/cli/fit_errors.cc
  src/cli/input_error.cc
  src/cli/warnings.cc
  src/cli/progress_line.cc
  src/cli/resume_command.cc
  # Checkpoints: the file, the interval, the observer, interrupts.
  src/cli/checkpoint/checkpoint_file.cc
  src/cli/checkpoint/checkpoint_interval.cc
  src/cli/checkpoint/checkpoint_owner.cc
  src/cli/checkpoint/checkpoint_place.cc
  src/cli/checkpoint/gentle_interrupts.cc
  src/cli/checkpoint/input_digest.cc
  src/cli/checkpoint/run_checkpointer.cc
  src/cli/checkpoint/shell_words.cc
  # The report's subcommand and option (src/cli/report; the report itself
  # is added by VelmoraReport.cmake).
  src/cli/report/report_command_line.cc
  # The report for people on standard output.
  src/cli/progress/block_summary.cc
  src/cli/progress/human_report.cc
  src/cli/progress/run_description.cc
  # Reading a corpus in each format.
  src/cli/read/line_reader.cc
  src/cli/read/gzip_line_reader.cc
  src/cli/read/utf8.cc
  src/cli/read/integer_fields.cc
  src/cli/read/memory_budget.cc
  src/cli/read/tokenizer.cc
  src/cli/read/token_pattern.cc
  src/cli/read/stopwords.cc
  src/cli/read/recorded_tokenizer.cc
  src/cli/read/vocabulary_reader.cc
  src/cli/read/labels_reader.cc
  src/cli/read/corpus_builder.cc
  src/cli/read/text_corpus_reader.cc
  src/cli/read/mallet_corpus_reader.cc
  src/cli/read/directory_corpus_reader.cc
  src/cli/read/uci_corpus_reader.cc
  src/cli/read/token_list_reader.cc
  src/cli/read/vocabulary_filter.cc
  # A model directory read under its lock.
  src/cli/read/model_directory_lock.cc
  # The model's classes and blocks, and the warnings about the corpus and
  # the schedule.
  src/cli/setup/model_setup.cc
  src/cli/setup/class_topics_option.cc
  src/cli/setup/corpus_warnings.cc
  src/cli/setup/schedule_warnings.cc
  src/cli/setup/memory_check.cc
  # The output directory: staging, the lock, what --force may replace.
  src/cli/directory/output_directory.cc
  src/cli/directory/output_lock.cc
  src/cli/directory/previous_output.cc
  src/cli/directory/protected_paths.cc
  src/cli/directory/leftover_staging.cc
  # The output files.
  src/cli/write/checked_file.cc
  src/cli/write/text_file.cc
  src/cli/write/mat_file_check.cc
  src/cli/write/column_cell.cc
  src/cli/write/mat5_file.cc
  src/cli/write/mat73_file.cc
  src/cli/write/mat73_file_check.cc
  src/cli/write/mat_writer.cc
  src/cli/write/sample_means.cc
  src/cli/write/topic_samples.cc
  src/cli/write/top_words.cc
  src/cli/write/topics_writer.cc
  src/cli/write/word_topic_counts.cc
  src/cli/write/topic_word_weights_writer.cc
  src/cli/write/word_topic_counts_writer.cc
  src/cli/write/doc_topics_writer.cc
  src/cli/write/loglik_csv_writer.cc
  src/cli/write/loglik_svg_writer.cc
  src/cli/write/summary_writer.cc
  src/cli/write/json_numbers.cc
  src/cli/write/convergence_json.cc
  src/cli/write/topic_printout.cc
  src/cli/write/state_writer.cc
  src/cli/write/staged_results.cc
  src/cli/write/csv_field.cc
  # Many chains: the processes of chains 2 .., their convergence.
  src/cli/chains/chain_processes.cc
  src/cli/chains/convergence.cc
  src/cli/chains/convergence_advice.cc
  src/cli/chains/many_chains.cc
  # Using a fitted model: velmora infer and velmora evaluate.
  src/cli/use/model_reader.cc
  # Other tools' exported models, for velmora evaluate --model-format.
  src/cli/use/peer_model.cc
  src/cli/use/peer_fields.cc
  src/cli/use/mallet_state_reader.cc
  src/cli/use/mallet_word_topic_reader.cc
  src/cli/use/tomotopy_export_reader.cc
  src/cli/use/new_corpus.cc
  src/cli/use/use_tokenizer.cc
  src/cli/use/use_results.cc
  src/cli/use/use_watch.cc
  src/cli/use/use_outputs.cc
  src/cli/use/use_command.cc
  src/cli/use/use_command_line.cc
  src/cli/use/fit_evaluation.cc
  src/cli/use/held_out_file.cc
)
list(TRANSFORM VELMORA_CLI_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")

add_library(velmora_cli STATIC ${VELMORA_CLI_SOURCES})
add_library(velmora::cli ALIAS velmora_cli)
target_include_directories(velmora_cli PUBLIC "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(velmora_cli PUBLIC velmora::core velmora::inference velmora::standalone_host
                                         velmora::diagnostics velmora::modelfile CLI11::CLI11
                                         nlohmann_json::nlohmann_json
                                         PkgConfig::MATIO PkgConfig::HDF5 ZLIB::ZLIB PkgConfig::PCRE2)
target_compile_definitions(velmora_cli PRIVATE
  VELMORA_VERSION="${PROJECT_VERSION}")
velmora_apply_flags(velmora_cli)

# The tool's main(): the subcommand parsed and run.
add_executable(velmora "${PROJECT_SOURCE_DIR}/src/cli/main.cc")
target_link_libraries(velmora PRIVATE velmora::cli)
velmora_apply_flags(velmora)
