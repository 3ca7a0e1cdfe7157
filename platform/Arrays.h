#pragma once
// The program's array types. Owning arrays hold std::unique_ptr; anything that only
// refers to an element (list rows, copies handed around) keeps a plain pointer.

#include <memory>
#include <vector>

#include "platform/CString.h"

using CStringArray = std::vector<CString>;

template <class T>
using COwningArray = std::vector<std::unique_ptr<T>>;
