#include "app/models/SLHomeHotCarModel.h"

namespace selvaro {

const ModelClass& SLHomeHotCarModel::modelClass() {
  static const ModelClass cls("SLHomeHotCarModel", &BaseModelClass::modelClass,
                              {
                                  ModelMember::text("name"),
                                  ModelMember::text("name_en"),
                                  ModelMember::text("descx"),
                                  ModelMember::text("pic"),
                                  ModelMember::text("nums"),
                                  ModelMember::list("product"),
                              },
                              [] { return std::make_shared<SLHomeHotCarModel>(); });
  return cls;
}

}  // namespace selvaro
