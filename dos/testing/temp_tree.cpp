// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/testing/temp_tree.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dos::testing {

namespace fs = std::filesystem;

// Gives a test a private directory and points the process at it through DOSROOT and the current
// directory, which the destructor puts back before it deletes the tree. Both settings are
// process-wide, so trees that overlap must end in reverse order of creation. The file helpers join
// their path to root_ and so work wherever the current directory is.
TempTree::TempTree() {
  std::string templ = (fs::temp_directory_path() / "dostree.XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp");
  root_ = fs::canonical(templ).string();
  saved_cwd_ = fs::current_path().string();
  // Copied at once, since setenv below may invalidate the pointer. The flag tells an unset
  // variable from an empty one.
  if (const char* old = std::getenv("DOSROOT")) {
    had_dosroot_ = true;
    saved_dosroot_ = old;
  }
  setenv("DOSROOT", root_.c_str(), 1);
  fs::current_path(root_);
}

TempTree::~TempTree() {
  std::error_code ec;
  fs::current_path(saved_cwd_, ec);
  if (had_dosroot_) {
    setenv("DOSROOT", saved_dosroot_.c_str(), 1);
  } else {
    unsetenv("DOSROOT");
  }
  // Give back write bits so read-only fixtures can be removed.
  for (auto it = fs::recursive_directory_iterator(root_, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Runs before the increment descends, so a locked directory is opened up before it is listed.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add,
                    ec);
  }
  fs::remove_all(root_, ec);
}

std::string TempTree::Host(const std::string& relative) const {
  return root_ + "/" + relative;
}

void TempTree::Write(const std::string& relative,
                     const std::string& bytes) const {
  fs::path p = Host(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string TempTree::Read(const std::string& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempTree::Exists(const std::string& relative) const {
  std::error_code ec;
  // The link itself is examined, so a dangling symlink counts as existing.
  return fs::exists(fs::symlink_status(Host(relative), ec));
}

void TempTree::MakeDir(const std::string& relative) const {
  fs::create_directories(Host(relative));
}

}  // namespace dos::testing
