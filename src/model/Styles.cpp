#include "model/Styles.h"

TStyleList::TStyleList(TDoc* doc) : Doc(doc) {
  auto normal = std::make_unique<TStyle>();
  normal->Owner = this;
  normal->StyleId = 0;
  normal->Name = normal->Name2 = "Normal";
  normal->Index = 0;
  Styles.push_back(std::move(normal));
}
