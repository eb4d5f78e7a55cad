/*
 * Presents a TStrings to Qt views as a flat list, with the row count held fixed between resets.
 */
#include "ui/qt/StringsModel.h"

#include "ui/qt/ModelText.h"

namespace lumbrel::qt {

TStringsModel::TStringsModel(const TStrings& strings, QObject* parent)
    : QAbstractListModel(parent), strings_(strings), count_(strings.Count()) {}

void TStringsModel::Reset() {
  beginResetModel();
  count_ = strings_.Count();
  endResetModel();
}

int TStringsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

QModelIndex TStringsModel::index(int row, int column, const QModelIndex& parent) const {
  const bool inside = row >= 0 && row < count_ && column == 0 && !parent.isValid();
  return inside ? createIndex(row, column) : QModelIndex();
}

QVariant TStringsModel::data(const QModelIndex& index, int role) const {
  // Checked against the strings' present count, not count_: they may have shrunk since the last
  // Reset, while the view still holds older indexes.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= strings_.Count()) {
    return {};
  }
  return FromModel(strings_.Get(index.row()));
}

}  // namespace lumbrel::qt
