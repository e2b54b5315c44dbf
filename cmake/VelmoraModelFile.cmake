# model.mat read back (src/modelfile): plain C++ over matio, the one reader
# and its checks that the tool's infer, evaluate and report and the Python
# package's velmora.load all go through.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MATIO REQUIRED IMPORTED_TARGET matio)

add_library(velmora_modelfile STATIC
  src/modelfile/mat_structure.cc
  src/modelfile/mat73_variables.cc
  src/modelfile/mat_variables.cc
  src/modelfile/model_file_reader.cc)
add_library(velmora::modelfile ALIAS velmora_modelfile)
target_include_directories(velmora_modelfile PUBLIC "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(velmora_modelfile PUBLIC PkgConfig::MATIO)
velmora_apply_flags(velmora_modelfile)
