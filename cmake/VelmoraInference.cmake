# The inference over a fitted model (src/inference): plain C++ over the
# core, for the tool and the MEX function VelmoraInfer to call. Its sources
# are listed once, in src/inference/inference_sources.txt, which
# make_velmora_infer.m reads too.
include("${PROJECT_SOURCE_DIR}/cmake/VelmoraSourceLists.cmake")
velmora_read_source_list(VELMORA_INFERENCE_SOURCES
                         "${PROJECT_SOURCE_DIR}/src/inference/inference_sources.txt")
add_library(velmora_inference STATIC ${VELMORA_INFERENCE_SOURCES})
add_library(velmora::inference ALIAS velmora_inference)
target_link_libraries(velmora_inference PUBLIC velmora_core)
velmora_apply_flags(velmora_inference)
