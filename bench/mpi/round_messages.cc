// The messages of the partitioned sweep over R processes, without the
// sampling: each process holds the dense word-topic slices (4-byte
// counts) of its shards, and after every round the slices of the plan's
// moves (distributed/round_plan.h) travel to the process that samples them
// next, and the NT topic totals are summed over the processes.
//
//   mpirun -np R velmora_round_messages [--words NW] [--topics NT]
//       [--shards P] [--sweeps S]     times the rounds (docs/scaling.md)
//   mpirun -np R velmora_round_messages --check
//                                     checks that every shard holds, in
//                                     every round, the slice it samples,
//                                     as the slice was left by the shard
//                                     before it; exit status 0 or 1
#include <mpi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "distributed/round_plan.h"

namespace {

using velmora::distributed::RoundPlan;
using velmora::distributed::SliceMove;

struct Settings {
  std::int64_t NW = 100000;
  std::int64_t NT = 1000;
  int P = 8;
  int sweeps = 3;
  bool check = false;
};

Settings parse(int argc, char** argv) {
  Settings settings;
  for (int k = 1; k < argc; ++k) {
    const std::string flag = argv[k];
    const char* value = k + 1 < argc ? argv[k + 1] : "0";
    if (flag == "--check") {
      settings = Settings{1000, 16, 8, 2, true};
      continue;
    }
    if (flag == "--words") settings.NW = std::atoll(value);
    else if (flag == "--topics") settings.NT = std::atoll(value);
    else if (flag == "--shards") settings.P = std::atoi(value);
    else if (flag == "--sweeps") settings.sweeps = std::atoi(value);
    else {
      std::fprintf(stderr, "velmora_round_messages: unknown option %s\n", flag.c_str());
      std::exit(2);
    }
    ++k;
  }
  return settings;
}

using Slices = std::map<int, std::vector<std::int32_t>>;

// Entry 0 of a slice counts the rounds it was sampled in, entry 1 names the
// last shard that sampled it.
bool sampleRound(const RoundPlan& plan, int rank, int round, Slices& held) {
  bool ok = true;
  for (int shard = plan.firstShard(rank); shard < plan.firstShard(rank + 1); ++shard) {
    const auto slice = held.find(plan.sliceOf(shard, round));
    if (slice == held.end()) {
      std::fprintf(stderr, "rank %d: shard %d lacks slice %d in round %d\n", rank, shard,
                   plan.sliceOf(shard, round), round);
      ok = false;
      continue;
    }
    std::vector<std::int32_t>& counts = slice->second;
    // In round 0 of the first sweep each slice starts at its own shard.
    const int expectedLast = counts[0] == 0 ? shard : (shard + 1) % plan.shards();
    if (counts[1] != expectedLast) {
      std::fprintf(stderr, "rank %d: slice %d in round %d was last shard %d's, not %d's\n",
                   rank, slice->first, round, counts[1], expectedLast);
      ok = false;
    }
    counts[0] += 1;
    counts[1] = shard;
  }
  return ok;
}

// Slices sent away keep their memory for the next slice received, so that
// the rounds time the messages, not the allocation of fresh pages.
void moveSlices(const RoundPlan& plan, int rank, int round, Slices& held,
                std::vector<std::vector<std::int32_t>>& spare, std::size_t sliceLength) {
  std::vector<MPI_Request> requests;
  const std::vector<SliceMove> moves = plan.movesAfter(round);
  requests.reserve(moves.size());
  for (const SliceMove& move : moves) {
    if (move.toRank == rank) {
      std::vector<std::int32_t>& into = held[move.slice];
      if (!spare.empty()) {
        into = std::move(spare.back());
        spare.pop_back();
      }
      into.resize(sliceLength);
      requests.emplace_back();
      MPI_Irecv(into.data(), static_cast<int>(sliceLength), MPI_INT32_T, move.fromRank,
                move.slice, MPI_COMM_WORLD, &requests.back());
    }
    if (move.fromRank == rank) {
      requests.emplace_back();
      MPI_Isend(held[move.slice].data(), static_cast<int>(sliceLength), MPI_INT32_T,
                move.toRank, move.slice, MPI_COMM_WORLD, &requests.back());
    }
  }
  MPI_Waitall(static_cast<int>(requests.size()), requests.data(), MPI_STATUSES_IGNORE);
  for (const SliceMove& move : moves)
    if (move.fromRank == rank) {
      spare.push_back(std::move(held[move.slice]));
      held.erase(move.slice);
    }
}

bool sumTotals(std::vector<std::int32_t>& change, std::vector<std::int32_t>& totals, int rank,
               int R, bool check) {
  for (std::int32_t& c : change) c = rank + 1;
  MPI_Allreduce(change.data(), totals.data(), static_cast<int>(totals.size()), MPI_INT32_T,
                MPI_SUM, MPI_COMM_WORLD);
  if (!check) return true;
  for (std::int32_t total : totals)
    if (total != R * (R + 1) / 2) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0;
  int R = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &R);
  const Settings settings = parse(argc, argv);
  const RoundPlan plan(settings.P, R);
  const std::size_t sliceLength =
      static_cast<std::size_t>(settings.NW / settings.P * settings.NT);
  Slices held;
  for (int shard = plan.firstShard(rank); shard < plan.firstShard(rank + 1); ++shard)
    held[shard] = std::vector<std::int32_t>(sliceLength, 0);
  for (auto& slice : held) slice.second[1] = slice.first;
  std::vector<std::vector<std::int32_t>> spare;
  std::vector<std::int32_t> change(static_cast<std::size_t>(settings.NT));
  std::vector<std::int32_t> totals(static_cast<std::size_t>(settings.NT));

  bool ok = true;
  double messageSeconds = 0.0;
  MPI_Barrier(MPI_COMM_WORLD);
  for (int sweep = 0; sweep < settings.sweeps; ++sweep)
    for (int round = 0; round < settings.P; ++round) {
      ok = sampleRound(plan, rank, round, held) && ok;
      const double start = MPI_Wtime();
      moveSlices(plan, rank, round, held, spare, sliceLength);
      ok = sumTotals(change, totals, rank, R, settings.check) && ok;
      messageSeconds += MPI_Wtime() - start;
    }
  // Every slice sampled once a round, P rounds a sweep.
  std::int64_t visits = 0;
  for (const auto& slice : held) visits += slice.second[0];
  std::int64_t allVisits = 0;
  MPI_Allreduce(&visits, &allVisits, 1, MPI_INT64_T, MPI_SUM, MPI_COMM_WORLD);
  ok = ok && allVisits == static_cast<std::int64_t>(settings.sweeps) * settings.P * settings.P;
  int good = ok ? 1 : 0;
  int allGood = 0;
  MPI_Allreduce(&good, &allGood, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
  double slowest = 0.0;
  MPI_Reduce(&messageSeconds, &slowest, 1, MPI_DOUBLE, MPI_MAX, 0, MPI_COMM_WORLD);
  if (rank == 0) {
    const double rounds = static_cast<double>(settings.sweeps) * settings.P;
    const double bytes = static_cast<double>(
        velmora::distributed::denseSliceBytesPerRound(settings.NW, settings.NT, settings.P, R) +
        velmora::distributed::totalsBytesPerRound(settings.NT, R));
    std::printf("R %d P %d NW %lld NT %lld: %.3f ms a round, %.1f MB a round, %.2f GB/s %s\n",
                R, settings.P, static_cast<long long>(settings.NW),
                static_cast<long long>(settings.NT), 1e3 * slowest / rounds, bytes / 1e6,
                slowest > 0 ? bytes * rounds / slowest / 1e9 : 0.0,
                allGood ? "(every slice where the plan says)" : "FAILED");
  }
  MPI_Finalize();
  return allGood ? 0 : 1;
}
