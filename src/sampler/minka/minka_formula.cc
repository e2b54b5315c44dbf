#include "sampler/minka/minka_formula.h"

#include "sampler/api/domain.h"

namespace velmora {
namespace {

// sum over class c's documents of psi(N(d) + A) - psi(A).
double lengthTerm(const CountHistograms& lengths, int c, double A) {
  return A > 0.0 ? digammaSumOfRow(lengths, c, A) : 0.0;
}

// Class c's vector as the write-back of jointAlpha leaves it, summed in
// topic order.
double classTotalAfterWriteBack(const JointMinkaInputs& in, const double* jointAlpha,
                                const double* classVector, int c) {
  const domain::OpenTopics open = domain::openTopicsOf(in.classTopicEnd, c);
  double total = 0.0;
  for (int t = 0; t < in.NT; ++t) total += open.holds(t) ? jointAlpha[t] : classVector[t];
  return total;
}

void writeBack(const JointMinkaInputs& in, const double* jointAlpha, double** classAlpha) {
  for (int c = 0; c < in.NC; ++c)
    for (int t = 0; t < in.classTopicEnd[0]; ++t) classAlpha[c][t] = jointAlpha[t];
  for (int c = 1; c < in.NC; ++c)
    for (int t = in.classTopicEnd[c - 1]; t < in.classTopicEnd[c]; ++t)
      classAlpha[c][t] = jointAlpha[t];
}

}  // namespace

// The step stays within the priors' sound range: where the counts show no
// spread between documents the fixed point has no finite end, and an
// entry grown step by step would take its class's total past DBL_MAX.
double minkaValue(double a, double numerator, double denominator) {
  if (!(a > 0.0) || !(numerator > 0.0) || !(denominator > 0.0)) return a;
  const double updated = a * (numerator / denominator);
  return domain::alphaEntryIsSound(updated) ? updated : a;
}

void minkaJointStep(const JointMinkaInputs& in, double* jointAlpha, double* prevAlpha,
                    double* blockDenominator, double** classAlpha) {
  for (int t = 0; t < in.NT; ++t) prevAlpha[t] = jointAlpha[t];
  blockDenominator[0] = 0.0;
  for (int c = 0; c < in.NC; ++c) {
    const double A = classTotalAfterWriteBack(in, jointAlpha, classAlpha[c], c);
    const double classTerm = lengthTerm(*in.lengthHistograms, c, A);
    blockDenominator[0] += classTerm;
    if (c > 0) blockDenominator[c] = classTerm;
  }
  for (int c = 0; c < in.NC; ++c) {
    const int first = c == 0 ? 0 : in.classTopicEnd[c - 1];
    for (int t = first; t < in.classTopicEnd[c]; ++t) {
      const double a = prevAlpha[t];
      const double numerator = a > 0.0 ? digammaSumOfRow(*in.topicHistograms, t, a) : 0.0;
      jointAlpha[t] = minkaValue(a, numerator, blockDenominator[c]);
    }
  }
  writeBack(in, jointAlpha, classAlpha);
}

void minkaClassStep(double* alpha, int NT, int c, const CountHistograms& class0Histograms,
                    const CountHistograms* classHistograms,
                    const CountHistograms& lengthHistograms) {
  double total = 0.0;
  for (int t = 0; t < NT; ++t) total += alpha[t];
  double denominator = lengthTerm(lengthHistograms, c, total);
  if (c > 0) denominator += lengthTerm(lengthHistograms, 0, total);
  for (int t = 0; t < NT; ++t) {
    const double a = alpha[t];
    if (!(a > 0.0)) continue;
    double numerator = digammaSumOfRow(class0Histograms, t, a);
    if (c > 0) numerator += digammaSumOfRow(*classHistograms, t, a);
    alpha[t] = minkaValue(a, numerator, denominator);
  }
}

}  // namespace velmora
