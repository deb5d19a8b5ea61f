// The session's state, shared by the session's own files.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace ostrel {

enum class NameKind { Function, Callback };

struct RegisteredName {
  NameKind kind;
  void* func;
};

struct LoadedPlugin {
  std::string path;  // canonical
  std::string name;  // file name without extension: "KV_ElecUtil"
  void* handle = nullptr;
  void* base = nullptr;  // load address, to find names the plug-in left registered
};

struct SessionState {
  std::string installDir = "./";
  std::string language = "English";
  std::map<std::string, RegisteredName> names;  // functions and callbacks share one name space
  std::map<std::string, void*> variables;
  std::vector<std::string> messages;
  std::vector<std::string> log;
  int errOff = 0, msgOff = 0, promptOff = 0;
  std::map<std::string, std::deque<std::string>> answers;
  std::vector<LoadedPlugin> plugins;
};

SessionState& State();
const RegisteredName* FindName(const std::string& name);  // null when not registered
bool TakeAnswer(const std::string& kind, std::string* answer);

}  // namespace ostrel
