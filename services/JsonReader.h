#pragma once
// A strict JSON reader (RFC 8259) for the answers of the live quote sources: one
// text is one value with nothing but white space around it; strings may not hold
// raw control characters; numbers follow the grammar exactly and read as doubles;
// nesting is bounded, so a hostile answer cannot exhaust the stack. Bytes of a
// string are taken as they come (escapes are decoded to UTF-8).

#include "services/ChartRequests.h" // CParsed

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CJson {
public:
    enum class EKind { Null, Bool, Number, String, Array, Object };

    EKind Kind() const { return m_kind; }
    bool IsNull() const { return m_kind == EKind::Null; }
    bool IsArray() const { return m_kind == EKind::Array; }
    bool IsObject() const { return m_kind == EKind::Object; }

    // The value when it is of that kind, else nothing.
    std::optional<double> Number() const;
    std::optional<bool> Bool() const;
    const std::string* String() const;

    // An object's member (the first of that name), or an array's item; a null
    // value when there is none, so lookups chain: json["chart"]["result"][0].
    const CJson& operator[](std::string_view key) const;
    const CJson& operator[](std::size_t index) const;
    bool Has(std::string_view key) const;
    // Items of an array, values of an object (empty for other kinds).
    const std::vector<CJson>& Items() const { return m_items; }
    // Names of an object's members, in order, beside Items().
    const std::vector<std::string>& Keys() const { return m_keys; }

private:
    friend class CJsonReader;

    EKind m_kind = EKind::Null;
    bool m_bBool = false;
    double m_dNumber = 0;
    std::string m_strText;
    std::vector<CJson> m_items;
    std::vector<std::string> m_keys;
};

inline constexpr int kJsonMaxDepth = 64;

// The value of a whole text, or what is wrong with it and where ("at byte 17: ...").
CParsed<CJson> ParseJson(std::string_view text, int maxDepth = kJsonMaxDepth);
