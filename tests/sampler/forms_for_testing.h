// The forms of the run's steps as test parameters: every form this
// machine runs (availableForms), or the fast ones alone, each test named by
// its form ("reference", "fast_avx2", "fast_portable"), so that a failure
// says which form broke and --gtest_filter='*/fast_portable' reruns one.
// Where doubles are evaluated wider (x87) the reference is the only form,
// and the tests of the fast forms have no instance.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sampler/run/sampler_steps.h"

namespace velmora {

inline std::vector<const SamplerSteps*> fastForms() {
  std::vector<const SamplerSteps*> forms;
  for (const SamplerSteps* form : availableForms())
    if (form->kernel != Kernel::kReference) forms.push_back(form);
  return forms;
}

struct FormName {
  std::string operator()(const ::testing::TestParamInfo<const SamplerSteps*>& info) const {
    return info.param->form;
  }
};

}  // namespace velmora
