#include "platform/ui/TableViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace selvaro {
namespace {

// The ready-made parts draw inside the row's own line, not on lines of their own.
class CellLabel : public Label {
 public:
  std::string renderLine() const override { return ""; }
};

class CellImageView : public ImageView {
 public:
  std::string renderLine() const override { return ""; }
  std::string shownImage() const { return ImageView::renderLine(); }
};

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>()),
      textLabel_(std::make_shared<CellLabel>()),
      detailTextLabel_(std::make_shared<CellLabel>()),
      imageView_(std::make_shared<CellImageView>()) {
  addSubview(contentView_);
  contentView_->addSubview(imageView_);
  contentView_->addSubview(textLabel_);
  if (style_ != TableViewCellStyle::Default) contentView_->addSubview(detailTextLabel_);
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(v);
  if (accessoryView_) addSubview(accessoryView_);
}

void TableViewCell::setSelected(bool selected, bool) { selected_ = selected; }

void TableViewCell::setHighlighted(bool highlighted, bool) { highlighted_ = highlighted; }

void TableViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
}

TableView* TableViewCell::tableView() const { return dynamic_cast<TableView*>(superview()); }

std::optional<IndexPath> TableViewCell::indexPath() const {
  auto* table = tableView();
  return table ? table->indexPathForCell(this) : std::nullopt;
}

std::string TableViewCell::renderLine() const {
  std::string line;
  auto add = [&line](const std::string& part) {
    if (part.empty()) return;
    if (!line.empty()) line += " ";
    line += part;
  };
  auto shows = [this](const View& part) {
    for (const View* v = &part; v != this; v = v->superview())
      if (!v || !v->shownSelf()) return false;
    return true;
  };
  if (auto path = indexPath()) add("(row " + path->text() + ")");
  if (shows(*imageView_)) add(static_cast<const CellImageView&>(*imageView_).shownImage());
  if (shows(*textLabel_)) add(textLabel_->text());
  if (shows(*detailTextLabel_) && !detailTextLabel_->text().empty()) add("| " + detailTextLabel_->text());
  // The row's own pieces (its text, its mark) read as the row.
  for (const auto& part : parts())
    if (part->visible() && part->isDescendantOf(this)) add(part->partLine());
  if (!accessoryView_) {
    switch (accessoryType_) {
      case TableViewCellAccessoryType::DisclosureIndicator:
        add(">");
        break;
      case TableViewCellAccessoryType::Checkmark:
        add("(checked)");
        break;
      case TableViewCellAccessoryType::DetailDisclosureButton:
        add("(i) >");
        break;
      case TableViewCellAccessoryType::DetailButton:
        add("(i)");
        break;
      case TableViewCellAccessoryType::None:
        break;
    }
  }
  // A row chosen both ways (its own selection and its mark) says so once.
  const bool marked = line.ends_with("(selected)");
  if (!line.empty() && !marked && selected_ && selectionStyle_ != TableViewCellSelectionStyle::None) add("(selected)");
  return line;
}

bool TableViewCell::acceptsTap() const {
  if (View::acceptsTap()) return true;
  auto* table = tableView();
  return table && table->allowsSelection();
}

bool TableViewCell::tap() {
  if (View::acceptsTap()) return View::tap();
  auto* table = tableView();
  auto path = indexPath();
  if (!table || !path || !visible() || !userInteractionEnabled()) return false;
  return table->selectRow(*path);
}

}  // namespace selvaro
