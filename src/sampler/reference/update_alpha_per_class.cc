#include <cfloat>

#include "numeric/digamma_lgamma.h"
#include "sampler/common/sampler_state.h"
#include "sampler/reference/reference_steps.h"

namespace velmora {
namespace {

// Class c's pool is its own documents and those of class 0.
bool inPool(int docClass, int c) { return docClass == c || docClass == 0; }

int documentLength(const int* docRow, int NT) {
  int n = 0;
  for (int t = 0; t < NT; ++t) n += docRow[t];
  return n;
}

// As for the joint vector: a separate pass over the stored values, against
// the copy taken before the update.
void keepClassAlphaInRange(SamplerState& s, double* alpha) {
  if (!s.options.guardAlphaStep) return;
  for (int t = 0; t < s.NT; ++t) {
    const double updated = alpha[t];
    if (updated > 0.0 && updated <= DBL_MAX) continue;
    if (s.perClass.prevAlpha[t] > 0.0) noteAlphaEntryKept(s);
    alpha[t] = s.perClass.prevAlpha[t];
  }
}

void updateClassVector(SamplerState& s, int c) {
  const int NT = s.NT;
  double* alpha = s.call.classAlpha[c];
  for (int t = 0; t < NT; ++t) s.perClass.prevAlpha[t] = alpha[t];

  double classAlphaSum = 0.0;
  for (int t = 0; t < NT; ++t) classAlphaSum += alpha[t];

  // Every document adds a term; one outside the pool adds psi(the sum).
  int pooledDocCount = 0;
  int ownDocCount = 0;
  double classDenominatorSum = 0.0;
  for (int d = 0; d < s.call.ND; ++d) {
    int n = 0;
    if (inPool(s.call.docClass[d], c)) {
      n = documentLength(s.call.docTopicCount + d * NT, NT);
      pooledDocCount += 1;
      if (s.call.docClass[d] == c) ownDocCount += 1;
    }
    classDenominatorSum = psi(classAlphaSum + n) + classDenominatorSum;
  }
  const double psiAlphaSum = psi(classAlphaSum);
  const double pooledPsi = psiAlphaSum * pooledDocCount;
  const double ownPsi = psiAlphaSum * ownDocCount;

  double* numerator = s.perClass.classNumerator;
  for (int t = 0; t < NT; ++t) numerator[t] = 0.0;
  for (int d = 0; d < s.call.ND; ++d) {
    if (!inPool(s.call.docClass[d], c)) continue;
    const int* docRow = s.call.docTopicCount + d * NT;
    for (int t = 0; t < NT; ++t)
      if (alpha[t] != 0.0) numerator[t] = psi(docRow[t] + alpha[t]) + numerator[t];
  }

  // Topics past the first one after class c's block use the class's own
  // documents; the rest use the pool.
  for (int t = 0; t < NT; ++t) {
    const double a = alpha[t];
    if (a == 0.0) continue;
    if (t > s.classTopicEnd[c])
      alpha[t] = ((numerator[t] - psi(a) * ownDocCount) * a) /
                 (classDenominatorSum - ownPsi);
    else
      alpha[t] = ((numerator[t] - psi(a) * pooledDocCount) * a) /
                 (classDenominatorSum - pooledPsi);
  }
  keepClassAlphaInRange(s, alpha);
}

}  // namespace

void updateAlphaPerClass(SamplerState& s) {
  for (int c = 0; c < s.call.NC; ++c) updateClassVector(s, c);
}

}  // namespace velmora
