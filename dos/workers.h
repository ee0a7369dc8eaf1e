// SPDX-License-Identifier: GPL-3.0-or-later
// A long job spread over processes of its own, one per core: each worker is
// a child of the program that runs a function and sends its results back
// through a pipe, record by record. A child inherits what the parent had
// made before the start (a configuration read, matchers built), and has its
// own of everything the programs keep once per process (the environment
// paths are resolved in, the console, the note of the last failure), so
// the work needs no locks.
#ifndef DOS_WORKERS_H_
#define DOS_WORKERS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The cores this process may run on (at least 1).
int UsableCores();

class Workers {
 public:
  // Sends one record to the parent; false when the parent is gone.
  using Send = std::function<bool(std::string_view)>;
  // What worker `k` of `count` does; it ends when the function returns.
  using Work = std::function<void(int k, int count, const Send& send)>;

  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers();  // Stop

  // Starts `count` workers. Returns kOk, or the DOS error of a pipe or a
  // process that could not be made (the workers already started are
  // stopped then).
  [[nodiscard]] int Start(int count, const Work& work);
  // The next record of worker `k`, waiting for it. False when the worker
  // has ended and all it sent is read, or when Ctrl-C came (Interrupted).
  bool Next(int k, std::string* record);
  // Ends the workers still running and waits for every one.
  void Stop();
  // True when the job saw Ctrl-C since Start: the parent stops with what
  // it has (each worker ignores it and is stopped by the parent).
  static bool Interrupted();

 private:
  struct Child {
    int pid = -1;
    int fd = -1;
    std::string buffer;  // read from the pipe, from `at` on not yet taken
    std::size_t at = 0;
  };
  std::vector<Child> children_;
  bool catching_ = false;
};

}  // namespace dos

#endif  // DOS_WORKERS_H_
