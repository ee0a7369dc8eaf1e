// SPDX-License-Identifier: GPL-3.0-or-later
// A throw-away directory that DOSROOT points at for the life of a test, with
// helpers to lay host files into it and read them back.
#ifndef DOS_TESTING_TEMP_TREE_H_
#define DOS_TESTING_TEMP_TREE_H_

#include <string>

#include "dos/process.h"

namespace dos::testing {

class TempTree {
 public:
  // Makes a fresh directory, sets DOSROOT to it and makes it the current
  // directory. The destructor restores both and removes the tree.
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  // The environment of a run in this tree: DOSROOT names the root.
  Environment Env() const { return {{"DOSROOT", root_}}; }
  // Host path of a path relative to the root, '/' separated.
  std::string Host(const std::string& relative) const;
  // Writes a file (making its directories) with exactly these bytes.
  void Write(const std::string& relative, const std::string& bytes) const;
  // The bytes of a file; "<missing>" when it does not exist.
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void MakeDir(const std::string& relative) const;

 private:
  std::string root_;
  std::string saved_cwd_;
  std::string saved_dosroot_;
  bool had_dosroot_ = false;
};

}  // namespace dos::testing

#endif  // DOS_TESTING_TEMP_TREE_H_
