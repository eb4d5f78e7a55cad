#pragma once

#include <QAbstractListModel>

#include "platform/Strings.h"

namespace lumbrel::qt {

// A list view's rows read straight from a control's TStrings, so that a list of any length
// costs no copy. The row count is taken at each Reset(): between resets the view never asks
// for a row the strings do not have.
class TStringsModel : public QAbstractListModel {
 public:
  TStringsModel(const TStrings& strings, QObject* parent);

  // The strings changed (one call per BeginUpdate/EndUpdate batch).
  void Reset();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The view asks for every row's index when it lays a list out: this one answers without the
  // virtual calls the base class makes for each.
  QModelIndex index(int row, int column = 0,
                    const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const TStrings& strings_;
  int count_;
};

}  // namespace lumbrel::qt
