#include "app/models/SLCountryInfoModel.h"

namespace selvaro {

const ModelClass& SLCountryInfoModel::modelClass() {
  static const ModelClass cls("SLCountryInfoModel", &BaseModelClass::modelClass,
                              {
                                  ModelMember::text("city_id"),
                                  ModelMember::text("country_id"),
                                  ModelMember::text("id"),
                                  ModelMember::text("is_hot"),
                                  ModelMember::text("name"),
                                  ModelMember::text("name_en"),
                              },
                              [] { return std::make_shared<SLCountryInfoModel>(); });
  return cls;
}

}  // namespace selvaro
