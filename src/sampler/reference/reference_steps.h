// The reference transcription of the run's steps: the plain form every
// fast kernel gives the bits of, and is tested and measured against. The
// per-class rule's alpha step has this form only.
#pragma once

namespace velmora {

struct SamplerState;

// One Gibbs sweep over every token in the visiting order.
void sweepReference(SamplerState& s);
// The topic the scan of the running sums of topicWeight stops at for a
// target; never outside 0..NT-1.
int searchTopic(const double* topicWeight, int NT, double target);

// The defined alpha step under the joint block rule, and under the
// per-class rule.
void updateAlphaReference(SamplerState& s);
void updateAlphaPerClass(SamplerState& s);
// Minka's step for beta, and the word log-likelihood, at the beta and
// NW*beta of the state.
double updateBetaReference(const SamplerState& s);
double wordLoglikReference(const SamplerState& s);

// The pieces every form of the joint block step shares: prevAlpha and
// psiPrevAlpha from jointAlpha, and the write-back of jointAlpha into the
// class vectors (the shared block into every vector, block c into class
// c's).
void snapshotAlpha(SamplerState& s);
void writeBackJointAlpha(SamplerState& s);
// The defined step's guard: the joint vector's entries that left the
// positive, finite range go back to prevAlpha; kept entries that were
// positive are noted in the guard's record.
void keepJointAlphaInRange(SamplerState& s);
void noteAlphaEntryKept(SamplerState& s);

}  // namespace velmora
