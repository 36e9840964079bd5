#pragma once
// The scrolling area of an option panel with its sections stacked in a
// holder: the holder is 36 pixels narrower than the area's inner width and as
// high as its sections plus 18 pixels, whatever is folded.
#include <QList>
#include <QScrollArea>

class QVBoxLayout;

namespace spacelens::gui {

class OptionSection;

class OptionStack : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int HolderWidthMargin = 36;
    static constexpr int HolderExtraHeight = 18;

    explicit OptionStack(QWidget* parent = nullptr);

    // Stacks `section` below the ones added before.
    void addSection(OptionSection* section);

    QWidget* holder;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void fitHolder();

    QVBoxLayout* column;
    QList<OptionSection*> sections;
};

} // namespace spacelens::gui
