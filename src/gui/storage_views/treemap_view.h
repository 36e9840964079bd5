#pragma once
// The page "Kachelansicht": the deep-scanned folder as nested tiles whose
// areas are the sizes of its subfolders and files. Hover names a tile, a
// click selects its folder (or file), a double click or Enter opens a
// folder's tiles, "Eine Ebene höher" or Backspace goes back up. Before the
// deep scan the page offers to start it, as "Intensiv-Scan" does.
#include "core/analysis/folder_data.h"
#include "core/treemap/treemap_source.h"
#include "storage_views/treemap_renderer.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace spacelens::gui {

class TreemapCanvas;

class TreemapView : public QWidget {
    Q_OBJECT
public:
    // Reads the records and the drive roots (mounted folders are left out
    // of the folders above them) on the UI thread only; the layout works on
    // a copy.
    TreemapView(const FolderRecords& records, const std::vector<std::string>& driveRoots, QWidget* parent = nullptr);

    // The folder selected in the tree. One this page's click selected stays
    // inside the tiles on show; any other is shown from its own tiles, or
    // with the prompt before its deep scan.
    void showFolder(const std::string& key, bool driveRoot);
    // While a scan runs: the scanning line and the cancel button.
    void showScanning(bool scanning);
    // Tiles by the files' sizes or by their blocks on the drive.
    void setSizeMeasure(SizeMeasure measure);

    // The folder whose tiles are on show; empty without.
    std::string rootKey() const;
    // The path and size of a tile of the picture on show.
    QString tileText(size_t tile) const;

    QWidget* promptPanel;
    QPushButton* scanPrompt;
    QLabel* scanningLine;
    QPushButton* cancelButton;
    QPushButton* upButton;  // "Eine Ebene höher"
    QLabel* rootLine;       // the folder on show and its size
    TreemapCanvas* canvas;
    QLabel* legend;
    QLabel* statusLine;     // the tile under the mouse or the keyboard cursor
    TreemapRenderer* renderer;

signals:
    void scanRequested();
    void cancelRequested();
    // A click on a folder's tile or on its own files: the folder's key.
    void folderClicked(const QString& key);
    // A click on a file's tile: its full path.
    void fileClicked(const QString& path);
    // A picture reached the page (benchmarks and tests wait for it).
    void pictureShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What tells whether the records of a copy changed since it was made.
    struct Fingerprint {
        size_t records = 0, folders = 0, drives = 0;
        int64_t size = 0, allocated = 0, files = 0;
        bool operator==(const Fingerprint&) const = default;
    };
    Fingerprint fingerprintOf(const std::string& key) const;
    // Whether the copy on show still describes the records.
    bool sourceCurrent() const;
    std::string keyOf(treemap::Node node) const;
    void rebuild();
    // Copies the subtree at the key a step per turn of the event loop, then
    // shows the folder wanted by then.
    void startCopy(const std::string& topKey);
    void copyStep();
    void showRoot(treemap::Node root);
    void requestPicture();
    void onPicture(std::shared_ptr<const TreemapPicture> picture);
    void onTileClicked(size_t tile);
    void onTileOpened(size_t tile);
    void goUp();
    std::string parentKeyToShow() const;
    void showLegend();

    const FolderRecords& records;
    const std::vector<std::string>& driveRoots;
    std::shared_ptr<const treemap::TreemapSource> source;
    std::string sourceKey; // of the source's top
    Fingerprint sourceFingerprint;
    std::optional<treemap::SourceCopy> copying;
    std::string copyingKey;
    Fingerprint copyingFingerprint;
    QTimer copyTurns;
    CategoryColours colours{};
    treemap::Node root = treemap::NoNode;
    std::string wantedKey;  // the folder selected in the tree
    std::string clickedKey; // the folder this page's last click selected
    bool stale = false;     // wantedKey is not shown yet
    SizeMeasure sizeMeasure = SizeMeasure::FileSize;
};

} // namespace spacelens::gui
