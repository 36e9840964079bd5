#pragma once
// The option panel of the duplicates panel: the criteria, the checksum
// method, the filter and "Duplikatsuche starten". No option is kept between
// runs of the program.
#include "common/option_stack.h"
#include "core/duplicates/candidates.h"
#include "core/duplicates/matching.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace spacelens::gui {

class OptionSection;

struct DuplicateSearchOptions {
    CollectOptions collect;
    MatchOptions matchRows;
};

class DuplicateOptionsPanel : public QWidget {
    Q_OBJECT
public:
    explicit DuplicateOptionsPanel(QWidget* parent = nullptr);

    // The options as set now; ignoreZerofiles is the program's setting.
    DuplicateSearchOptions options(bool ignoreZerofiles) const;

    QCheckBox* sameNameBox;       // "Dateiname identisch"
    QCheckBox* sameDateBox;       // "Dateidatum identisch"
    QComboBox* dateKindList;      // "Datum vergleichen:"
    QCheckBox* sameAttributesBox; // "Dateiattribute identisch"
    QCheckBox* minSizeBox;        // "Min. Dateigröße:"
    QComboBox* minSizeList;
    QComboBox* methodList;        // "Prüfverfahren:"
    QLineEdit* filterEdit;        // "Filter:"
    QPushButton* startButton;     // "Duplikatsuche starten"

    OptionSection* optionsSection;
    OptionSection* methodSection;
    OptionSection* filterSection;
    OptionStack* scrollArea;
    QWidget* sections; // their holder
};

} // namespace spacelens::gui
