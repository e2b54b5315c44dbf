# The `velmora` command-line tool: reads a corpus, runs the core's fit and
# writes the output directory. Its libraries come from the system:
# CLI11 (arguments), matio (model.mat) and nlohmann-json (summary.json).
find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(MATIO REQUIRED IMPORTED_TARGET matio)

set(VELMORA_CLI_SOURCES
  src/cli/main.cc
  src/cli/command_line.cc
  src/cli/option_values.cc
  src/cli/fit_options.cc
  src/cli/class_topics_option.cc
  src/cli/fit_command.cc
  src/cli/input_error.cc
  src/cli/line_reader.cc
  src/cli/utf8.cc
  src/cli/integer_fields.cc
  src/cli/tokenizer.cc
  src/cli/stopwords.cc
  src/cli/vocabulary_reader.cc
  src/cli/labels_reader.cc
  src/cli/text_corpus_reader.cc
  src/cli/uci_corpus_reader.cc
  src/cli/token_list_reader.cc
  src/cli/vocabulary_filter.cc
  src/cli/model_setup.cc
  src/cli/sample_means.cc
  src/cli/output_directory.cc
  src/cli/output_lock.cc
  src/cli/previous_output.cc
  src/cli/protected_paths.cc
  src/cli/leftover_staging.cc
  src/cli/warnings.cc
  src/cli/corpus_warnings.cc
  src/cli/schedule_warnings.cc
  src/cli/text_file.cc
  src/cli/mat_writer.cc
  src/cli/top_words.cc
  src/cli/topics_writer.cc
  src/cli/doc_topics_writer.cc
  src/cli/loglik_csv_writer.cc
  src/cli/loglik_svg_writer.cc
  src/cli/summary_writer.cc
  src/cli/topic_printout.cc
  src/cli/progress_line.cc
)
list(TRANSFORM VELMORA_CLI_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")

add_executable(velmora ${VELMORA_CLI_SOURCES})
target_include_directories(velmora PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(velmora PRIVATE velmora::core CLI11::CLI11
                                      nlohmann_json::nlohmann_json
                                      PkgConfig::MATIO)
target_compile_definitions(velmora PRIVATE
  VELMORA_VERSION="${PROJECT_VERSION}")
velmora_apply_flags(velmora)
