#pragma once
// The reduced login chooser (the version reply's "fortest" is "true"): own-account sign-in, registration and the
// close mark only.

#include "app/ui/login/SLLoginChooser.h"

namespace selvaro {

class SLTestLoginViewController : public SLLoginChooser {
 protected:
  void addChoices(View& view) override;
};

}  // namespace selvaro
