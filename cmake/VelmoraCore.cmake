set(VELMORA_CORE_SOURCES
  src/numeric/mersenne_twister.cc
  src/numeric/lgamma.cc
  src/numeric/psi.cc
  src/numeric/count_tables.cc
  src/numeric/truncate.cc
  src/host/host.cc
  src/host/standalone_host.cc
  src/sampler/argument_banner.cc
  src/sampler/setup.cc
  src/sampler/sweep.cc
  src/sampler/sweep_fast.cc
  src/sampler/sweep_open_rows.cc
  src/sampler/open_rows.cc
  src/sampler/open_topics.cc
  src/sampler/topic_weights.cc
  src/sampler/packed_counts.cc
  src/sampler/update_alpha_fast.cc
  src/sampler/update_beta_fast.cc
  src/sampler/word_loglik_fast.cc
  src/sampler/update_alpha.cc
  src/sampler/update_alpha_per_class.cc
  src/sampler/update_alpha_minka.cc
  src/sampler/count_histograms.cc
  src/sampler/update_beta.cc
  src/sampler/word_loglik.cc
  src/sampler/progress.cc
  src/sampler/store_sample.cc
  src/sampler/velmora.cc
  src/sampler/fit.cc
  src/sampler/sparse/token_blocks.cc
  src/sampler/sparse/word_topic_lists.cc
  src/sampler/sparse/doc_topic_lists.cc
  src/sampler/sparse/partitioned_topics.cc
  src/sampler/sparse/round_team.cc
  src/sampler/sparse/sparse_sampler.cc
  src/sampler/sparse/word_bucket.cc
  src/sampler/sparse/sparse_burnin.cc
  src/sampler/sparse/partitioned_options.cc
)

# Adds a static library of the core; extra_flags (for example "-O0") are
# appended after the build type's flags so that they win.
# The fast joint alpha step runs its parts on threads.
find_package(Threads REQUIRED)

function(velmora_add_core name extra_flags)
  list(TRANSFORM VELMORA_CORE_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/"
       OUTPUT_VARIABLE sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC Threads::Threads)
  velmora_apply_flags(${name})
  if(extra_flags)
    separate_arguments(flags UNIX_COMMAND "${extra_flags}")
    target_compile_options(${name} PRIVATE ${flags})
  endif()
endfunction()
