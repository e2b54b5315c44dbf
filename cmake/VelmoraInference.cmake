# The inference over a fitted model (src/inference): plain C++ over the
# core, for the tool and the MEX function to call.
set(VELMORA_INFERENCE_SOURCES
  src/inference/fitted_model.cc
  src/inference/new_documents.cc
  src/inference/document_generator.cc
  src/inference/topic_draw.cc
  src/inference/class_rows.cc
  src/inference/fold_in.cc
  src/inference/left_to_right.cc
  src/inference/held_out.cc
  src/inference/class_prediction.cc
  src/inference/coherence.cc
  src/inference/held_out_split.cc
  src/inference/model_from_fit.cc
  src/inference/document_analysis.cc
)
list(TRANSFORM VELMORA_INFERENCE_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
add_library(velmora_inference STATIC ${VELMORA_INFERENCE_SOURCES})
add_library(velmora::inference ALIAS velmora_inference)
target_link_libraries(velmora_inference PUBLIC velmora_core)
velmora_apply_flags(velmora_inference)
