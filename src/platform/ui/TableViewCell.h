#pragma once
// One row of a table: a content view for the row's own subviews, the ready-made text, detail and image, an
// accessory, and the selection look. A table hands a cell out again for another row through its reuse pool,
// after prepareForReuse. Drawn as one line, "(row s.r) <image> text | detail >" with the row's parts (View::addPart)
// after the detail, then the row's own subviews.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TableViewProtocols.h"
#include "platform/ui/View.h"

namespace selvaro {

class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

class TableViewCell : public View {
 public:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = "");
  ~TableViewCell() override;

  TableViewCellStyle style() const { return style_; }
  // Set at creation or by the table that made the cell for an identifier; empty cells are never reused.
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  // Where a row's own subviews go; sized to the cell by the table.
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  // The ready-made parts, in the content view (so they are found by their texts) but drawn in the row's line.
  // The detail is part of the row in every style but Default, as on the platform; taken out of the content view
  // a part no longer shows.
  const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
  const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType t) { accessoryType_ = t; }
  // Replaces the accessory type's mark; added as a subview after the content view.
  std::shared_ptr<View> accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> v);

  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false);

  // Before the table hands the cell out again; overrides call the base (it clears selection and highlight).
  virtual void prepareForReuse();
  // After a cell was made from its registered design (CellNibRegistry).
  virtual void awakeFromNib() {}

  // The table showing the cell, and the row it shows; null and nullopt while it is not on screen.
  TableView* tableView() const;
  std::optional<IndexPath> indexPath() const;

  std::string kind() const override { return "row"; }
  std::string renderLine() const override;
  // A cell with its own tap recognizer takes the tap itself (a page inside a strip); else a row of a table that
  // allows selection does, as a person's tap on the row.
  bool acceptsTap() const override;
  bool tap() override;

 private:
  friend class TableView;

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> accessoryView_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace selvaro
