// The small part of MFC that the plug-ins' classes stand on.
#pragma once

class CObject {
 public:
  virtual ~CObject() = default;
};
