#include "net/ListenerSlot.h"

#include <atomic>

namespace {
std::atomic<uint64_t> nextOwnerId{1}; // 0 stands for "no owner"
}

ListenerOwner::ListenerOwner() : id_(nextOwnerId.fetch_add(1, std::memory_order_relaxed)) {}
