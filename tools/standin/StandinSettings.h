#pragma once
// The stand-in's own settings (config/standin.json, or the file given with --settings): the keys of the providers it
// plays, which the app never holds, such as the simulated Alipay's notification key pair; each may be overridden by
// $SELVARO_STANDIN_<KEY in upper case>. A key it does not hold comes from the app's settings: the values the
// company's servers share with the app (ids, the WeChat Pay merchant key, the signing salt). Any thread.

#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace selvaro {

class StandinSettings {
 public:
  // Reads the file ("": the default one) as the app reads its own. One that cannot be read leaves only what the
  // environment sets, and loadError() says why, as it does for a value of the wrong kind.
  explicit StandinSettings(const std::string& path = "");

  std::string get(const std::string& key) const;
  // Tests: set one key in memory, over the app's.
  void set(const std::string& key, const std::string& value);
  std::string loadError() const;
  // What to say at start, the start going on: keys the file gives more than once.
  std::vector<std::string> notices() const;

 private:
  mutable std::mutex mutex_;
  Value values_ = Value::object();
  std::string loadError_;
  std::vector<std::string> notices_;
};

}  // namespace selvaro
