/*
 * Shows the folder chosen in the tree as a treemap, working from a TreemapSource copied out of the
 * deep-scan records. showFolder and setSizeMeasure mark the page stale, and rebuild runs at once
 * or at the next show. It reuses the copy if its fingerprint still matches the records, and
 * otherwise starts a SourceCopy that copyStep advances in turns of about 8 ms. When the copy is
 * done, showRoot picks the folder on show and requestPicture sends it with the canvas size and
 * colours to the renderer, whose answer arrives in onPicture. Hover, click and open handlers read
 * the tiles of the picture on show and act only while that picture belongs to the current copy.
 */
#include "storage_views/treemap_view.h"

#include "core/analysis/keys.h"
#include "core/platform/platform.h"
#include "storage_views/chart_texts.h"
#include "storage_views/deep_scan_view.h"
#include "storage_views/treemap_canvas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QElapsedTimer>
#include <QVBoxLayout>

namespace spacelens::gui {

using treemap::NoNode;
using treemap::NoTile;

// The child widgets are created without a parent and become children of this view when the layouts
// below are installed. The renderer is parented to this view directly.
TreemapView::TreemapView(const FolderRecords& records, const std::vector<std::string>& driveRoots, QWidget* parent)
    : QWidget(parent),
      promptPanel(new QWidget),
      scanPrompt(new QPushButton(scanPromptText(false))),
      scanningLine(new QLabel("Ordner werden gescannt... Abbruch mit ESC")),
      cancelButton(new QPushButton("Abbrechen")),
      upButton(new QPushButton("Eine Ebene höher")),
      rootLine(new QLabel),
      canvas(new TreemapCanvas),
      legend(new QLabel),
      statusLine(new QLabel),
      renderer(new TreemapRenderer(this)),
      records(records),
      driveRoots(driveRoots)
{
    setObjectName("treemapView");
    setAccessibleName("Kachelansicht");

    styleAsScanPrompt(scanPrompt, "treemapScanPrompt");
    QFont bold = scanningLine->font();
    bold.setBold(true);
    scanningLine->setFont(bold);
    scanningLine->setObjectName("treemapScanningLine");
    cancelButton->setObjectName("treemapCancelButton");
    cancelButton->setAutoDefault(true);
    cancelButton->setAccessibleDescription("Bricht den Intensiv-Scan ab.");
    auto* prompt = new QHBoxLayout(promptPanel);
    prompt->setContentsMargins(0, 0, 0, 0);
    prompt->addStretch(1);
    prompt->addWidget(scanPrompt);
    prompt->addWidget(scanningLine);
    prompt->addWidget(cancelButton);
    prompt->addStretch(1);
    promptPanel->setObjectName("treemapPromptPanel");
    promptPanel->setAccessibleName("Hinweis zur Kachelansicht");
    scanningLine->hide();
    cancelButton->hide();

    upButton->setObjectName("treemapUpButton");
    upButton->setAccessibleDescription("Zeigt die Kacheln des Ordners über dem angezeigten (Rücktaste).");
    upButton->setEnabled(false);
    rootLine->setObjectName("treemapRootLine");
    rootLine->setAccessibleName("Angezeigter Ordner");
    rootLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    canvas->setAccessibleName("Kachelansicht");
    canvas->setAccessibleDescription(
        "Ordner und Dateien als Kacheln, deren Fläche ihrer Größe entspricht. Pfeiltasten wählen eine Kachel des "
        "angezeigten Ordners, die Eingabetaste öffnet einen Ordner, die Leertaste wählt ihn im Ordnerbaum, die "
        "Rücktaste geht eine Ebene höher.");
    legend->setObjectName("treemapLegend");
    legend->setAccessibleName("Legende der Dateitypen");
    legend->setWordWrap(true);
    statusLine->setObjectName("treemapStatusLine");
    statusLine->setAccessibleName("Gewählte Kachel");
    statusLine->setTextFormat(Qt::PlainText);

    auto* top = new QHBoxLayout;
    top->addWidget(upButton);
    top->addWidget(rootLine, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(promptPanel);
    column->addLayout(top);
    column->addWidget(canvas, 1);
    column->addWidget(legend);
    column->addWidget(statusLine);

    connect(scanPrompt, &QPushButton::clicked, this, &TreemapView::scanRequested);
    connect(cancelButton, &QPushButton::clicked, this, &TreemapView::cancelRequested);
    connect(upButton, &QPushButton::clicked, this, &TreemapView::goUp);
    connect(canvas, &TreemapCanvas::upRequested, this, &TreemapView::goUp);
    // Each resize asks for a new picture at the canvas's new size. Since the renderer keeps only
    // the latest request, a burst of resizes yields one delivered picture.
    connect(canvas, &TreemapCanvas::resized, this, &TreemapView::requestPicture);
    connect(canvas, &TreemapCanvas::tileClicked, this, &TreemapView::onTileClicked);
    connect(canvas, &TreemapCanvas::tileOpened, this, &TreemapView::onTileOpened);
    // The status line is a single line, so the tile text's line break is shown there as a
    // separator; the tooltip keeps it.
    connect(canvas, &TreemapCanvas::tilePointed, this, [this](size_t tile) {
        const QString text = tileText(tile);
        statusLine->setText(QString(text).replace('\n', " · "));
        canvas->setToolTip(text);
    });
    connect(renderer, &TreemapRenderer::rendered, this, &TreemapView::onPicture);
    // A zero interval fires on each turn of the event loop, so a long copy runs in slices without
    // blocking input.
    copyTurns.setInterval(0);
    connect(&copyTurns, &QTimer::timeout, this, &TreemapView::copyStep);
    // Starts with no folder: the page is stale, and the first show clears it to the prompt.
    showFolder({}, false);
}

void TreemapView::showFolder(const std::string& key, bool driveRoot)
{
    wantedKey = key;
    scanPrompt->setText(scanPromptText(driveRoot));
    stale = true;
    // A hidden page does no work. showEvent rebuilds once the page becomes visible.
    if (isVisible())
        rebuild();
}

void TreemapView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Pictures are not requested while hidden, so a page that is already up to date but has no
    // picture asks for one now.
    if (stale)
        rebuild();
    else if (!canvas->shownPicture())
        requestPicture();
}

void TreemapView::setSizeMeasure(SizeMeasure measure)
{
    if (measure == sizeMeasure)
        return;
    sizeMeasure = measure;
    // Dropping the copy makes sourceCurrent false, which forces rebuild to start a new copy with
    // the new measure.
    source.reset(); // its sizes are of the other measure
    stale = true;
    if (isVisible())
        rebuild();
}

void TreemapView::showScanning(bool scanning)
{
    scanningLine->setVisible(scanning);
    cancelButton->setVisible(scanning);
    scanPrompt->setVisible(!scanning);
    // The prompt stays visible without a copy so that the offer to scan remains.
    promptPanel->setVisible(scanning || !source);
}

TreemapView::Fingerprint TreemapView::fingerprintOf(const std::string& key) const
{
    // The counts cover the whole record set and the drive list. The folder's own sizes and file
    // count stay zero when the key is not found, so a folder that vanishes also changes the
    // fingerprint.
    Fingerprint print{records.size(), records.FolderCount(), driveRoots.size()};
    if (const FolderData* record = records.Find(key)) {
        print.size = record->FolderSize;
        print.allocated = record->AllocatedSize;
        print.files = record->FilesCount;
    }
    return print;
}

bool TreemapView::sourceCurrent() const
{
    return source && fingerprintOf(sourceKey) == sourceFingerprint;
}

std::string TreemapView::keyOf(treemap::Node node) const
{
    // Gives an empty key when the records changed since the copy or the node is outside it, so no
    // key is read from records that no longer match.
    return sourceCurrent() && node < source->Folders.size() ? records.KeyOf(source->Folders[node].Folder)
                                                            : std::string();
}

void TreemapView::rebuild()
{
    stale = false;
    // The remembered click is consumed here, so it keeps the tiles in place for one rebuild only.
    const std::string clicked = std::exchange(clickedKey, {});
    // Without a usable record for the wanted folder, every piece of state is cleared and the scan
    // prompt is shown.
    if (!UsableRecord(records, wantedKey)) {
        copyTurns.stop();
        copying.reset();
        source.reset();
        root = NoNode;
        renderer->drop();
        canvas->clearPicture();
        rootLine->clear();
        legend->clear();
        statusLine->clear();
        upButton->setEnabled(false);
        promptPanel->setVisible(true);
        return;
    }
    // The prompt panel stays visible only while a scan runs, which is when the cancel button is
    // visible.
    promptPanel->setVisible(cancelButton->isVisible());
    // The wanted folder is looked up only in a copy that still matches the records; otherwise node
    // stays NoNode and a new copy starts.
    const treemap::Node node = sourceCurrent() ? source->NodeOf(records.FolderOf(wantedKey)) : NoNode;
    // What this page's own click selected stays inside the tiles on show.
    if (node != NoNode && clicked == wantedKey)
        return;
    if (node != NoNode) {
        copyTurns.stop();
        // Any copy still in progress is abandoned, because the current source already holds the
        // wanted folder.
        copying.reset();
        showRoot(node);
        return;
    }
    startCopy(wantedKey);
}

void TreemapView::startCopy(const std::string& topKey)
{
    treemap::SourceOptions options;
    options.MountRoots = driveRoots;
    options.Measure = sizeMeasure;
    // The new copy replaces any copy in progress. Its fingerprint is taken now, so copyStep can
    // tell if the records change while it runs.
    copying.emplace(records, topKey, std::move(options));
    copyingKey = topKey;
    copyingFingerprint = fingerprintOf(topKey);
    // A picture of the old copy that is still in flight is never delivered.
    renderer->drop();
    copyStep();
}

void TreemapView::copyStep()
{
    // The records may change between two turns (a scan ends, files are
    // deleted): the copy starts again.
    if (!copying)
        return;
    // Restarting rebuilds the copy from the top. The old, partly built copy is discarded inside
    // startCopy.
    if (fingerprintOf(copyingKey) != copyingFingerprint) {
        startCopy(copyingKey);
        return;
    }
    QElapsedTimer turn;
    turn.start();
    // Copies in steps of 4096 until the copy is done. After 8 ms the timer takes over and the loop
    // resumes on a later turn of the event loop.
    while (!copying->Step(4096))
        if (turn.elapsed() >= 8) {
            copyTurns.start();
            return;
        }
    copyTurns.stop();
    source = std::make_shared<const treemap::TreemapSource>(copying->Take());
    copying.reset();
    sourceKey = copyingKey;
    sourceFingerprint = copyingFingerprint;
    // The colours follow the chart of the copy's top folder, so the treemap and the file-type
    // chart agree.
    colours = coloursOfChart(source->TopTotals);
    showLegend();
    const treemap::Node wanted = source->NodeOf(records.FolderOf(wantedKey));
    // If the wanted folder is not inside this copy, the copy's top, node 0, is shown instead.
    showRoot(wanted != NoNode ? wanted : 0);
}

void TreemapView::showRoot(treemap::Node node)
{
    // Nodes outside the copy are ignored; tileOpened and goUp pass only nodes taken from it.
    if (!source || node >= source->Folders.size())
        return;
    root = node;
    const int64_t size = source->Folders[root].Size;
    const QString path = QString::fromStdString(keyOf(root));
    rootLine->setText(size > 0 ? path + " · " + sizeText(size)
                               : path + " · In diesem Ordner und seinen Unterordnern liegen keine Dateien.");
    // Going up is possible inside the copy or, at its top, if a usable parent folder exists above
    // it.
    upButton->setEnabled(root != 0 || !parentKeyToShow().empty());
    statusLine->clear();
    requestPicture();
}

std::string TreemapView::rootKey() const
{
    return root != NoNode ? keyOf(root) : std::string();
}

void TreemapView::requestPicture()
{
    // The request is skipped while hidden or collapsed. showEvent and the canvas's resized signal
    // ask again later.
    if (!source || root == NoNode || !isVisible() || canvas->width() <= 0 || canvas->height() <= 0)
        return;
    // The shared source travels with the request, so the worker reads a copy that later changes in
    // this view cannot touch.
    renderer->request({source, root, canvas->size(), colours});
}

void TreemapView::onPicture(std::shared_ptr<const TreemapPicture> picture)
{
    canvas->setPicture(std::move(picture));
    emit pictureShown();
}

QString TreemapView::tileText(size_t tile) const
{
    const TreemapPicture* picture = canvas->shownPicture();
    // The tile index refers to the picture on show, not to the current copy, so it is checked
    // against that picture's tiles.
    if (!picture || tile >= picture->tiles.size())
        return {};
    const treemap::Tile& t = picture->tiles[tile];
    // A picture from an older copy, or a copy whose records have changed, yields no text rather
    // than names from other records.
    if (picture->request.source != source || !sourceCurrent())
        return {};
    const QString folder = QString::fromStdString(keyOf(t.Folder));
    const QString size = sizeText(t.Size);
    switch (t.Kind) {
    case treemap::TileKind::File:
        // The folder's key is followed directly by the file's name looked up in the records.
        return folder + QString::fromStdString(std::string(records.FileNameOf(source->Files[t.File].Ref))) + "\n" + size;
    case treemap::TileKind::OwnFiles:
        // A tile for a folder's own files of one category is named by that category.
        return QString::fromUtf8(DisplayName(t.Category).data(), qsizetype(DisplayName(t.Category).size())) +
               " direkt in " + folder + "\n" + size;
    case treemap::TileKind::Folder:
        break;
    }
    return folder + "\n" + size;
}

void TreemapView::onTileClicked(size_t tile)
{
    const TreemapPicture* picture = canvas->shownPicture();
    // The same checks as tileText: the index must be within the picture on show, and that picture
    // must come from the current, matching copy.
    if (!picture || tile >= picture->tiles.size() || picture->request.source != source || !sourceCurrent())
        return;
    canvas->markTile(tile);
    const treemap::Tile& t = picture->tiles[tile];
    // Remembered so that the tree's echo of this selection does not move the tiles (see rebuild).
    clickedKey = keyOf(t.Folder);
    const QString folder = QString::fromStdString(clickedKey);
    if (t.Kind == treemap::TileKind::File)
        emit fileClicked(folder + QString::fromStdString(std::string(records.FileNameOf(source->Files[t.File].Ref))));
    else
        emit folderClicked(folder);
}

void TreemapView::onTileOpened(size_t tile)
{
    const TreemapPicture* picture = canvas->shownPicture();
    if (!picture || tile >= picture->tiles.size() || picture->request.source != source)
        return;
    // A tile of any kind opens the folder it belongs to; for a file tile that is the folder
    // holding the file.
    const treemap::Node node = picture->tiles[tile].Folder;
    if (node != root)
        showRoot(node);
}

std::string TreemapView::parentKeyToShow() const
{
    if (!source)
        return {};
    // The parent of the copy's top is found with the mount points of the drive roots passed to
    // ParentFolderKey.
    const auto parent = ParentFolderKey(sourceKey, platform::MountPoints(driveRoots));
    return parent && UsableRecord(records, *parent) ? *parent : std::string();
}

void TreemapView::goUp()
{
    if (!source || root == NoNode)
        return;
    if (root != 0) {
        // Inside the copy, going up only moves to the parent node; no new copy is needed.
        showRoot(source->Folders[root].Parent);
        return;
    }
    const std::string parent = parentKeyToShow();
    if (parent.empty())
        return;
    // At the copy's top, the parent becomes the wanted folder, and a fresh copy of it starts from
    // there.
    wantedKey = parent;
    startCopy(parent);
}

void TreemapView::showLegend()
{
    QStringList entries;
    for (int c = 0; c < FileCategoryCount; ++c) {
        const auto category = FileCategory(c);
        // The legend lists only categories that have files under the copy's top, matching the
        // slices of coloursOfChart.
        if (source->TopTotals.CountOf(category) == 0)
            continue;
        const std::string_view name = DisplayName(category);
        // The label is rich text, so each category name is HTML-escaped. The swatch takes the
        // category's colour from the same table the painter uses.
        entries << QString("<span style=\"color:%1\">&#9632;</span>&nbsp;%2")
                       .arg(QColor(colours[size_t(c)]).name(),
                            QString::fromUtf8(name.data(), qsizetype(name.size())).toHtmlEscaped());
    }
    legend->setText(entries.join("&nbsp;&nbsp; "));
}

} // namespace spacelens::gui
