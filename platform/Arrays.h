#pragma once
// The program's array types. Owning arrays hold std::unique_ptr; anything that only
// refers to an element (list rows, copies handed around) keeps a plain pointer.

#include <memory>
#include <vector>

#include "platform/CString.h"

using CStringArray = std::vector<CString>;

template <class T>
using COwningArray = std::vector<std::unique_ptr<T>>;

// An owning array that costs one pointer while it is empty, for records that hold
// such arrays by the hundred thousand and mostly leave them empty (a ticker's trades):
// a vector would cost three. It reads like the vector it keeps once it holds any.
template <class T>
class CCompactOwningArray {
public:
    using Items = COwningArray<T>;
    using value_type = typename Items::value_type;
    using iterator = typename Items::iterator;
    using const_iterator = typename Items::const_iterator;
    using size_type = typename Items::size_type;

    CCompactOwningArray() = default;
    CCompactOwningArray(CCompactOwningArray&&) noexcept = default;
    CCompactOwningArray& operator=(CCompactOwningArray&&) noexcept = default;
    CCompactOwningArray& operator=(Items&& items)
    {
        if (items.empty())
            m_pItems.reset();
        else
            Have() = std::move(items);
        return *this;
    }

    size_type size() const { return m_pItems ? m_pItems->size() : 0; }
    bool empty() const { return !m_pItems || m_pItems->empty(); }
    iterator begin() { return All().begin(); }
    iterator end() { return All().end(); }
    const_iterator begin() const { return All().begin(); }
    const_iterator end() const { return All().end(); }
    value_type& operator[](size_type i) { return (*m_pItems)[i]; }
    const value_type& operator[](size_type i) const { return (*m_pItems)[i]; }
    const value_type& at(size_type i) const { return All().at(i); }
    value_type& front() { return m_pItems->front(); }
    const value_type& front() const { return m_pItems->front(); }
    value_type& back() { return m_pItems->back(); }
    const value_type& back() const { return m_pItems->back(); }

    void push_back(value_type item) { Have().push_back(std::move(item)); }
    void reserve(size_type count)
    {
        if (count > 0)
            Have().reserve(count);
    }
    iterator erase(const_iterator at) { return m_pItems->erase(at); }
    void clear() { m_pItems.reset(); }

private:
    Items& Have()
    {
        if (!m_pItems)
            m_pItems = std::make_unique<Items>();
        return *m_pItems;
    }
    // The items, or an empty array that is never changed: what an empty one iterates.
    Items& All() { return m_pItems ? *m_pItems : NoItems(); }
    const Items& All() const { return m_pItems ? *m_pItems : NoItems(); }
    static Items& NoItems()
    {
        static Items none;
        return none;
    }

    std::unique_ptr<Items> m_pItems;
};
