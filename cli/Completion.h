#pragma once
// Shell completion scripts for tavrin-cli, made from the command table itself (the
// commands, their options and what their words name), so they never fall behind the
// program: `tavrin-cli --completion bash|zsh|fish` prints one, and the build installs
// each where its shell looks for it.

#include <string>

// The script for shell ("bash", "zsh" or "fish"); empty for another shell.
std::string CompletionScript(const std::string& shell);
