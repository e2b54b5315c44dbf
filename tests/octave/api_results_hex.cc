// Runs one call through the C++ interface and prints its results as the
// hex of each double's bits, so that an Octave test can compare the MEX
// function's results with them bit for bit.
//
//   velmora_api_hex CASE_FILE TEXT_FILE
//
// CASE_FILE holds one keyword line each: "rule joint" or "rule perClass";
// optionally "step minka" (the defined alpha step otherwise);
// NW, ND, NC, N, NS, LAG and SEED with an int; BETA with a hex double; TC
// with NC ints; WS, DS and DC with 1-based ints, as given to the MEX
// function; ALPHA1 ... ALPHA<NC> with NT hex doubles each. The printed text
// of the run goes to TEXT_FILE.
//
// Output lines: "PHI s" and "THETA s" (s from 1) with the sample's flat,
// row-major values; "LOGLIK"; "ALPHAOUT c" (c from 1); "BETAOUT".
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sampler/api/fit.h"
#include "standalone_host/standalone_host.h"

namespace {

using Fields = std::map<std::string, std::vector<std::string>>;

Fields readFields(const char* path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(std::string("cannot open ") + path);
  Fields fields;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, word;
    if (!(words >> key)) continue;
    std::vector<std::string>& values = fields[key];
    while (words >> word) values.push_back(word);
  }
  return fields;
}

const std::vector<std::string>& field(const Fields& fields,
                                      const std::string& key) {
  auto found = fields.find(key);
  if (found == fields.end()) throw std::runtime_error("missing " + key);
  return found->second;
}

int intField(const Fields& fields, const std::string& key) {
  return std::stoi(field(fields, key).at(0));
}

double fromHex(const std::string& text) {
  const std::uint64_t bits = std::strtoull(text.c_str(), nullptr, 16);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::vector<int> ints(const Fields& fields, const std::string& key,
                      int offset) {
  std::vector<int> values;
  for (const std::string& text : field(fields, key))
    values.push_back(std::stoi(text) + offset);
  return values;
}

std::vector<double> doubles(const Fields& fields, const std::string& key) {
  std::vector<double> values;
  for (const std::string& text : field(fields, key))
    values.push_back(fromHex(text));
  return values;
}

void readCase(const char* path, velmora::Corpus& corpus,
              velmora::FitConfig& config) {
  const Fields fields = readFields(path);
  const std::string rule = field(fields, "rule").at(0);
  config.options.alphaRule = rule == "perClass" ? velmora::AlphaRule::kPerClass
                                        : velmora::AlphaRule::kJointBlocks;
  const auto step = fields.find("step");
  if (step != fields.end() && step->second.at(0) == "minka")
    config.options.alphaStep = velmora::AlphaStep::kMinka;
  corpus.NW = intField(fields, "NW");
  corpus.ND = intField(fields, "ND");
  corpus.tokenWord = ints(fields, "WS", -1);
  corpus.tokenDoc = ints(fields, "DS", -1);
  corpus.docClass = ints(fields, "DC", -1);
  config.classTopics = ints(fields, "TC", 0);
  const int NC = intField(fields, "NC");
  for (int c = 1; c <= NC; ++c)
    config.classAlpha.push_back(doubles(fields, "ALPHA" + std::to_string(c)));
  config.beta = fromHex(field(fields, "BETA").at(0));
  config.N = intField(fields, "N");
  config.NS = intField(fields, "NS");
  config.LAG = intField(fields, "LAG");
  config.SEED = intField(fields, "SEED");
}

void printHexLine(const std::string& label, const std::vector<double>& values) {
  std::printf("%s", label.c_str());
  for (double value : values) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::printf(" %016" PRIx64, bits);
  }
  std::printf("\n");
}

void printResults(const velmora::FitResults& r) {
  for (std::size_t s = 0; s < r.wordTopicSamples.size(); ++s)
    printHexLine("PHI " + std::to_string(s + 1), r.wordTopicSamples[s]);
  for (std::size_t s = 0; s < r.docTopicSamples.size(); ++s)
    printHexLine("THETA " + std::to_string(s + 1), r.docTopicSamples[s]);
  printHexLine("LOGLIK", r.loglikTrace);
  for (std::size_t c = 0; c < r.classAlpha.size(); ++c)
    printHexLine("ALPHAOUT " + std::to_string(c + 1), r.classAlpha[c]);
  printHexLine("BETAOUT", {r.beta});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora_api_hex CASE_FILE TEXT_FILE\n");
    return 2;
  }
  try {
    velmora::Corpus corpus;
    velmora::FitConfig config;
    readCase(argv[1], corpus, config);
    velmora::StandaloneHost host(nullptr);
    const velmora::FitResults results =
        velmora::fit(corpus, config, host.host());
    std::ofstream(argv[2], std::ios::binary) << host.captured();
    printResults(results);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velmora_api_hex: %s\n", error.what());
    return 1;
  }
  return 0;
}
