#include "app/models/SLProListItemModel.h"

namespace selvaro {

const ModelClass& SLProListItemModel::modelClass() {
  static const ModelClass cls("SLProListItemModel", &BaseModelClass::modelClass,
                              {
                                  ModelMember::text("id"),
                                  ModelMember::text("old_price"),
                                  ModelMember::text("pic"),
                                  ModelMember::text("price"),
                                  ModelMember::text("sellnum"),
                                  ModelMember::text("star"),
                                  ModelMember::text("title"),
                                  ModelMember::text("theme"),
                                  ModelMember::text("price_unit"),
                              },
                              [] { return std::make_shared<SLProListItemModel>(); });
  return cls;
}

}  // namespace selvaro
