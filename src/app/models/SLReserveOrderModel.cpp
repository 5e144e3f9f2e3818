#include "app/models/SLReserveOrderModel.h"

namespace selvaro {

const ModelClass& SLReserveOrderModel::modelClass() {
  static const ModelClass cls("SLReserveOrderModel", &BaseModelClass::modelClass,
                              {
                                  ModelMember::text("id"),
                                  ModelMember::text("title"),
                                  ModelMember::text("type"),
                                  ModelMember::text("min_people"),
                                  ModelMember::text("min_people2"),
                                  ModelMember::text("max_people"),
                                  ModelMember::text("max_people2"),
                                  ModelMember::text("price"),
                                  ModelMember::text("unit"),
                                  ModelMember::text("stype"),
                                  ModelMember::list("open_date"),
                                  ModelMember::list("open_hour"),
                                  ModelMember::list("first_date_open_hour"),
                              },
                              [] { return std::make_shared<SLReserveOrderModel>(); });
  return cls;
}

}  // namespace selvaro
