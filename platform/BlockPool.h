#pragma once
// Memory for records a portfolio holds by the hundred thousand (tickers, trades): blocks
// of one size carved out of slabs of many and handed out and back through a free list.
// Opening a large portfolio then costs one heap allocation per slab instead of one per
// record, and closing it puts each record back on the list instead of merging it with
// its neighbours in the heap. Blocks given back serve the next records: the slabs stay
// with the program, ready for the next portfolio opened, and are not returned to the
// system.
//
// Under AddressSanitizer the records come from the heap one by one, so that a record
// used after it was deleted is still caught.

#include <cstddef>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_BLOCK_POOL_OFF 1
#endif
#endif

template <std::size_t BlockSize>
class CBlockPool {
public:
    // The one pool of this block size. It is never destroyed: records may be deleted
    // while the program's static objects are.
    static CBlockPool& Instance()
    {
        static CBlockPool* const pool = new CBlockPool;
        return *pool;
    }

    void* Allocate()
    {
#ifdef TAVRIN_BLOCK_POOL_OFF
        return ::operator new(BlockSize);
#else
        std::lock_guard lock(m_mutex);
        if (!m_pFree)
            Grow();
        CFreeBlock* block = m_pFree;
        m_pFree = block->m_pNext;
        return block;
#endif
    }

    void Free(void* p) noexcept
    {
#ifdef TAVRIN_BLOCK_POOL_OFF
        ::operator delete(p);
#else
        if (!p)
            return;
        std::lock_guard lock(m_mutex);
        auto* block = static_cast<CFreeBlock*>(p);
        block->m_pNext = m_pFree;
        m_pFree = block;
#endif
    }

private:
    struct CFreeBlock {
        CFreeBlock* m_pNext;
    };
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr std::size_t kBlockBytes = (BlockSize + kAlign - 1) / kAlign * kAlign;
    // About 64 KiB per slab, at least one block.
    static constexpr std::size_t kBlocksPerSlab = kBlockBytes >= (1 << 16) ? 1 : (1 << 16) / kBlockBytes;

    CBlockPool() = default;

    void Grow()
    {
        auto* slab = static_cast<std::byte*>(::operator new(kBlockBytes* kBlocksPerSlab));
        for (std::size_t i = kBlocksPerSlab; i-- > 0;) {
            auto* block = reinterpret_cast<CFreeBlock*>(slab + i * kBlockBytes);
            block->m_pNext = m_pFree;
            m_pFree = block;
        }
    }

    std::mutex m_mutex;
    CFreeBlock* m_pFree = nullptr;
};
