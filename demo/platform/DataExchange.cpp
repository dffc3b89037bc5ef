/*
 * Moves one text between a field and its control, in the direction dx gives.
 */
#include "platform/DataExchange.h"

#include "platform/Dialog.h"

namespace platform {

void ExchangeText(DataExchange& dx, int id, std::string& field) {
  if (dx.saveAndValidate()) {
    field = dx.dialog().GetItemText(id);
  } else {
    dx.dialog().SetItemText(id, field);
  }
}

}  // namespace platform
