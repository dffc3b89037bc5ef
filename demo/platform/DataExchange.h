// Data exchange between a dialog's fields and its controls: a dialog's
// DoDataExchange names, per field, the control it belongs to; UpdateData
// runs it in one direction.
#ifndef KELVO_DEMO_PLATFORM_DATAEXCHANGE_H_
#define KELVO_DEMO_PLATFORM_DATAEXCHANGE_H_

#include <string>

namespace platform {

class Dialog;

class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool saveAndValidate)
      : dialog_(dialog), saveAndValidate_(saveAndValidate) {}

  Dialog& dialog() const { return dialog_; }
  // True: control to field; false: field to control.
  bool saveAndValidate() const { return saveAndValidate_; }

 private:
  Dialog& dialog_;
  bool saveAndValidate_;
};

// Exchanges text field `field` with the text of control `id`.
void ExchangeText(DataExchange& dx, int id, std::string& field);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_DATAEXCHANGE_H_
