#pragma once
// One page reply: the text a worker fetched, handed to the receiver during a
// synchronous reply. It lives on the worker's stack; the receiver copies what it keeps.

#include "platform/CString.h"

class CInternetThread;

class CReadMsg {
public:
    CString m_strPage;                    // the fetched page
    CInternetThread* m_pThread = nullptr; // the worker that fetched it
};
