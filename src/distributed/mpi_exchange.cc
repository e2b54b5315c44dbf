#include "distributed/mpi_exchange.h"

#include <mpi.h>

#include <climits>
#include <cstddef>
#include <vector>

namespace velmora::distributed {
namespace {

int worldRank() {
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  return rank;
}

// MPI counts are ints: a piece goes in chunks of at most 1 GiB.
constexpr std::size_t kChunk = std::size_t{1} << 30;

int chunkSize(std::size_t size, std::size_t offset) {
  return static_cast<int>(size - offset < kChunk ? size - offset : kChunk);
}

}  // namespace

int worldSize() {
  int size = 1;
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  return size;
}

MpiExchange::MpiExchange(int P) : rank_(worldRank()), plan_(P, worldSize()) {
  exchange_.context = this;
  exchange_.samplesShard = samplesShard;
  exchange_.sumCounts = sumCounts;
  exchange_.shareBytes = shareBytes;
  exchange_.valueOfShardZero = valueOfShardZero;
}

bool MpiExchange::samplesShard(void* self, int shard) {
  const MpiExchange& me = *static_cast<const MpiExchange*>(self);
  return me.plan_.rankOfShard(shard) == me.rank_;
}

void MpiExchange::sumCounts(void*, int* counts, int n) {
  MPI_Allreduce(MPI_IN_PLACE, counts, n, MPI_INT, MPI_SUM, MPI_COMM_WORLD);
}

// Every piece at once, each in chunks with a tag of its own.
void MpiExchange::shareBytes(void* self, const SharedBytes* pieces, int count) {
  const MpiExchange& me = *static_cast<const MpiExchange*>(self);
  std::vector<MPI_Request> requests;
  for (int k = 0; k < count; ++k) {
    const SharedBytes& piece = pieces[k];
    const int from = me.plan_.rankOfShard(piece.fromShard);
    const int to = me.plan_.rankOfShard(piece.toShard);
    if (from == to || (me.rank_ != from && me.rank_ != to)) continue;
    char* bytes = static_cast<char*>(piece.bytes);
    for (std::size_t offset = 0, part = 0; offset < piece.size; offset += kChunk, ++part) {
      requests.emplace_back();
      const int tag = static_cast<int>((static_cast<std::size_t>(k) * 64 + part) % 32768);
      if (me.rank_ == from)
        MPI_Isend(bytes + offset, chunkSize(piece.size, offset), MPI_BYTE, to, tag,
                  MPI_COMM_WORLD, &requests.back());
      else
        MPI_Irecv(bytes + offset, chunkSize(piece.size, offset), MPI_BYTE, from, tag,
                  MPI_COMM_WORLD, &requests.back());
    }
  }
  MPI_Waitall(static_cast<int>(requests.size()), requests.data(), MPI_STATUSES_IGNORE);
}

int MpiExchange::valueOfShardZero(void* self, int value) {
  const MpiExchange& me = *static_cast<const MpiExchange*>(self);
  MPI_Bcast(&value, 1, MPI_INT, me.plan_.rankOfShard(0), MPI_COMM_WORLD);
  return value;
}

}  // namespace velmora::distributed
