#pragma once
// The lock on shared data: recursive for its owner, taken through a scoped holder.

#include <mutex>

using CMutex = std::recursive_mutex;
using CSingleLock = std::unique_lock<CMutex>;
