#pragma once

// What the folder tree asks of the window that shows the folder's files: a refresh, queued so
// that several selection changes in a row give one refresh and none runs inside another.
class IFolderRefreshTarget {
public:
  virtual void PostRefreshList() = 0;

protected:
  ~IFolderRefreshTarget() = default;
};
