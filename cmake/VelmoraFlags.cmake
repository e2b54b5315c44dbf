# Exact arithmetic: no contraction of a multiply and an add into an FMA, and
# nothing that reassociates. Warnings on.
set(VELMORA_EXACT_FLAGS -ffp-contract=off -fno-fast-math)
set(VELMORA_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wformat=2)

function(velmora_apply_flags target)
  target_compile_options(${target} PRIVATE ${VELMORA_EXACT_FLAGS}
                                           ${VELMORA_WARNING_FLAGS})
endfunction()
