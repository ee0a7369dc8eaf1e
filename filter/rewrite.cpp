#include "filter/rewrite.h"

#include "common/short_string.h"

namespace filter {

void Rewrite::Hold(const std::string& line) {
  held_ = common::Cut(line, 90);
  pending_ = true;
  held_now_ = true;
}

bool Rewrite::StripTest(const std::string& line, std::string_view upper,
                        bool* body_started) const {
  if (!settings_.rewrite_message || !lists_.strip_loaded ||
      lists_.strip.empty()) {
    return false;
  }
  if (IsRoutingLine(line) && !*body_started) return false;
  *body_started = true;
  for (const std::string& prefix : lists_.strip) {
    if (!prefix.empty() && upper.size() >= prefix.size() &&
        upper.compare(0, prefix.size(), prefix) == 0) {
      return true;
    }
  }
  return false;
}

void Rewrite::CorrectRoutingLine(std::string*) const {
  // The routing-line repairs (case of "r:", designators, old-form numbers)
  // come with the rewrite of routing lines.
}

void Rewrite::BeforeOutput(const std::string& line, bool* body_started) {
  if (!pending_ || held_now_) return;
  pending_ = false;
  if (IsRoutingLine(line)) {
    *body_started = false;
  } else {
    Write(held_);
  }
}

void Rewrite::Output(const std::string& line) {
  if (!held_now_) Write(line);
}

void Rewrite::Finish() {
  if (pending_) {
    pending_ = false;
    Write(held_);
  }
}

void Rewrite::Write(const std::string& line) {
  if (settings_.rewrite_message) reader_.WriteLine(line);
}

}  // namespace filter
