/*
 * Throws the failure with the check's file and line before its text.
 */
#include "fuzz/targets/FuzzCheck.h"

void FuzzCheckFailed(const std::string& what, const char* file, int line)
{
    throw CFuzzCheckFailure(std::string(file) + ":" + std::to_string(line) + ": " + what);
}
