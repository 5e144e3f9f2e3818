#include "app/models/SLHomeSpliceModel.h"

namespace selvaro {

const ModelClass& SLHomeSpliceModel::modelClass() {
  static const ModelClass cls("SLHomeSpliceModel", &BaseModelClass::modelClass,
                              {
                                  ModelMember::text("id"),
                                  ModelMember::text("title"),
                                  ModelMember::text("date"),
                                  ModelMember::text("price"),
                                  ModelMember::text("pic"),
                                  ModelMember::text("total_nums"),
                                  ModelMember::text("nums"),
                                  ModelMember::text("end_time"),
                              },
                              [] { return std::make_shared<SLHomeSpliceModel>(); });
  return cls;
}

}  // namespace selvaro
