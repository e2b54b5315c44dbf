// The fast sweep's visits on open rows (open_rows.h).
#pragma once

namespace velmora {

struct SamplerState;

// One sweep's visits where the run keeps open rows and every weight
// outside a document's open topics is +0.0 (outsideWeightsAreZero): the
// word rows are packed for the sweep and visitTopic holds the topics in
// visiting order. Copies the open counts in from the int counts and back.
void visitOnOpenRows(SamplerState& s, bool avx2);

}  // namespace velmora
