/*
 * Runs the client window: CreateViews opens the port and builds the pages, graphs, analyser and
 * floaters, and posted messages then drive the changes. shownFamily_ decides which block diagram
 * and graph are visible, and OnActiveDeviceChanged moves it when a device of another class becomes
 * active. The maps keyed by device class hold what the page registry made for a family, and a
 * family without an entry is simply skipped. Port changes go through SelectPort, which keeps the
 * link, the stored setting and the no-device text in step.
 */
#include "app/ChildView.h"

#include <QMenu>
#include <algorithm>

#include "app/ChildGuestViews.h"
#include "app/CommandIds.h"
#include "app/Floater.h"
#include "app/InfoFloater.h"
#include "app/OverViewForm.h"
#include "app/PresetForm.h"
#include "app/RTAThread.h"
#include "app/RTAWnd.h"
#include "app/RectEdges.h"
#include "app/ShellMessages.h"
#include "app/SystemClientForm.h"
#include "bus/Device.h"
#include "bus/WindowMessages.h"
#include "graph/GraphCtrlBase.h"
#include "platform/qt/CommandRouter.h"

// Sets up the device manager and the commands but opens no port and makes no pages; that waits for
// CreateViews. Pointers to the views stay null until then, so the methods that may run earlier
// test them.
CChildView::CChildView(const ShellServices& services, QWidget* parent)
    : MessageWindow<QFrame>(parent),
      system_(services.system),
      target_(this, CLASS_MASK_BOTH),
      listPorts_(services.listSerialPorts),
      defaultPortName_(services.defaultPortName),
      pages_(services.pages),
      questionGate_(services.questionGate),
      clipboard_(services.clipboard) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    system_.SetScanDuration(services.scanDuration);
    RegisterCommands();
}

CChildView::~CChildView() {
    // The analyser's registrations and worker go before its window.
    analyser_.reset();
    // The pages and floaters hold the device manager and the devices: they go first.
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Deleting the direct children is enough, since each one deletes its own descendants. Left to
    // the QFrame base class, they would go after the members, and so after system_, which they
    // still use.
    qDeleteAll(children);
    // target_ is declared after system_ and is therefore destroyed before it, so it has to be
    // taken off the device manager's list here.
    system_.RemoveView(&target_);
}

void CChildView::CreateViews(CommandRouter& router, QMenu& serialPortMenu) {
    // The order matters: the menu is filled from the list read here, and the stored port name must
    // be known before the port is opened.
    EnumerateSerialPorts();
    FillSerialPortMenu(router, serialPortMenu);
    ReadPortSetting();
    if (portName_ == CSystem::OFFLINE_PORT_NAME) {
        system_.StartOffline();
    } else {
        system_.OpenPort(portName_);
    }
    system_.AddView(&target_);

    // Set before any page or graph is made, because CreateBlockDiagram and CreateLayoutGraph
    // compare their family with it to decide visibility.
    shownFamily_ = DEVICE_CLASS_EQ;
    CreateBlockDiagram(DEVICE_CLASS_EQ, SYNOPTIC_RECT);
    overview_ = new COverViewForm(this);
    overview_->SetSystem(&system_);
    overview_->SetQuestionGate(questionGate_);
    overview_->SetClipboard(clipboard_);
    overview_->SetFamilyPorts(pages_ ? &pages_->Ports() : nullptr);
    overview_->setGeometry(ToWidget(OVERVIEW_RECT));
    overview_->show();
    // This also sets graphRect_, which the guest view below takes as its geometry. The guest view
    // does not exist yet, so CreateGraph cannot place it on this first call.
    CreateGraph();
    analyser_ = std::make_unique<CRTAThread>(this, ToWidget(ANALYSER_RECT), &system_,
                                             pages_ ? &pages_->Ports().analyserSources : nullptr);
    analyser_->InitInstance();
    ShowAnalyser();
    if (pages_ != nullptr)
        guestView_ = pages_->Layouts().CreateGuestView(DEVICE_CLASS_EQ, &system_, this);
    if (guestView_.widget != nullptr) {
        guestView_.widget->setGeometry(ToWidget(graphRect_));
        guestView_.widget->hide();
        if (guestView_.start) guestView_.start();
    }
    ownGuestViews_ = std::make_unique<CChildGuestViews>(*this);
    // A switch that was given before this point stays in charge; the window's own one is the
    // fallback.
    if (guestViews_ == nullptr) guestViews_ = ownGuestViews_.get();
    // The crossover layout is built up front but stays hidden, as the equaliser family is the one
    // shown at start.
    CreateBlockDiagram(DEVICE_CLASS_XO, TRELL_SYNOPTIC_RECT);
    CreateLayoutGraph(DEVICE_CLASS_XO, TRELL_GRAPH_RECT);

    presets_ = new CFloater(
        "Device Preset", [](CFloater& floater) { return new CPresetForm(&floater); }, &system_,
        this);
    presets_->Create("Device Presets", {}, RectFromEdges(50, 50, 500, 425));

    noDevice_ = new CFloater(
        "No Devices Found",
        [this](CFloater& floater) {
            // The page is kept in a member as well, so that RefreshNoDeviceFloater can reach it
            // directly.
            noDevicePage_ = new CInfoFloater(&floater);
            return noDevicePage_;
        },
        &system_, this);
    noDevice_->Create("No Devices Found", {.closeBox = false}, RectFromEdges(250, 250, 655, 615));
    // Shown while no device is present, and only with the frame on screen.
    RefreshNoDeviceFloater();
}

void CChildView::CreateBlockDiagram(std::uint16_t family, const QRect& rect) {
    if (pages_ == nullptr) return;
    // The host is stored in pageHosts_ before the page is made, because the page receives a bare
    // pointer to it.
    std::unique_ptr<CMainPageHost>& host = pageHosts_[family];
    host = std::make_unique<CMainPageHost>(&system_, [this, family](FloaterKind kind) -> CFloater* {
        // presets_ is read when the page asks, not when the host is made: both block diagrams are
        // created before the presets floater exists.
        if (kind == FloaterKind::Presets) return presets_;
        return setupFloaters_ ? setupFloaters_(family) : nullptr;
    });
    const ShellPage made =
        pages_->Create({family, PageKind::BlockDiagram}, &system_, this, clipboard_, host.get());
    // Without a page no entry is added, so GetBlockDiagram returns null for this family and Route
    // leaves it out.
    if (made.page == nullptr) return;
    blockDiagrams_[family] = made;
    QWidget* page = made.page;
    page->setGeometry(ToWidget(rect));
    page->show();
    page->setVisible(family == shownFamily_);
}

CSystemClientForm* CChildView::GetBlockDiagram(std::uint16_t family) const {
    const auto it = blockDiagrams_.find(family);
    return it == blockDiagrams_.end() ? nullptr : it->second.page;
}

void CChildView::EnumerateSerialPorts() {
    portList_ = listPorts_ ? listPorts_() : std::vector<std::string>{};
}

void CChildView::FillSerialPortMenu(CommandRouter& router, QMenu& menu) {
    menu.clear();
    // The cap keeps port ids inside the range reserved for them; ports past it get no menu entry.
    const std::size_t count =
        std::min(portList_.size(), static_cast<std::size_t>(MAX_SERIAL_PORTS));
    for (std::size_t i = 0; i < count; ++i) {
        // The id carries the list index: the port at index 2 gets ID_SERIAL_PORT_FIRST + 2, and
        // OnSerialPort subtracts the base again.
        menu.addAction(router.Action(ID_SERIAL_PORT_FIRST + static_cast<int>(i),
                                     QString::fromStdString(portList_[i])));
    }
    menu.addAction(router.Action(ID_SERIAL_PORT_OFFLINE, CSystem::OFFLINE_PORT_NAME));
}

void CChildView::ReadPortSetting() {
    Profile& profile = system_.GetProfile();
    portName_ = profile.GetProfileString("COM", "port", NO_PORT_STORED);
    // The marker comes back when the profile has no port yet. The default name is then written at
    // once, so the next start reads it as an ordinary setting.
    if (portName_ == NO_PORT_STORED) {
        portName_ = defaultPortName_;
        profile.WriteProfileString("COM", "port", portName_);
    }
}

void CChildView::OnSerialPort(int id) {
    std::string name;
    if (id == ID_SERIAL_PORT_OFFLINE) {
        name = CSystem::OFFLINE_PORT_NAME;
    } else {
        const int index = id - ID_SERIAL_PORT_FIRST;
        // The command range is wider than the list, so an id with no port behind it is ignored.
        if (index < 0 || static_cast<std::size_t>(index) >= portList_.size()) return;
        name = portList_[static_cast<std::size_t>(index)];
    }
    // A port that failed stays closed, so choosing it again retries it.
    if (name == portName_ && system_.IsPortOpen()) return;
    SelectPort(name);
}

void CChildView::SelectPort(const std::string& name) {
    system_.ClosePort();
    portName_ = name;
    // The choice is stored before the port is opened, so it is kept even when opening fails.
    system_.GetProfile().WriteProfileString("COM", "port", name);
    if (name == CSystem::OFFLINE_PORT_NAME) {
        // Without a simulator offline mode stays empty, like a port with nothing on it.
        system_.StartOffline();
    } else {
        system_.OpenPort(name);
    }
    RefreshNoDeviceFloater();
}

void CChildView::RefreshNoDeviceFloater() {
    if (noDevicePage_ != nullptr) noDevicePage_->Refresh();
}

void CChildView::ShowAnalyser() {
    CRTAWnd* window = analyser_ ? analyser_->GetWindow() : nullptr;
    // Never over the crossover layout, whose graph fills that place.
    if (window != nullptr)
        window->SendMessage(UWM_RTA_SHOW, analyserShown_ && shownFamily_ == DEVICE_CLASS_EQ, 0);
}

void CChildView::CreateGraph() {
    // With the analyser shown the graph ends at 596, where ANALYSER_RECT begins; without it the
    // graph reaches down to 720 and takes over that space.
    graphRect_ = RectFromEdges(0, 269, 824, analyserShown_ ? 596 : 720);
    CreateLayoutGraph(DEVICE_CLASS_EQ, graphRect_);
    if (guestView_.widget) guestView_.widget->setGeometry(ToWidget(graphRect_));
    if (shownFamily_ == DEVICE_CLASS_EQ) ShowGuestView();
}

void CChildView::CreateLayoutGraph(std::uint16_t family, const QRect& rect) {
    // A reference to the map's slot, so the assignment below replaces the deleted pointer. A new
    // family starts with null, which delete accepts, and a family with no graph keeps a null entry
    // that readers must test for.
    CGraphCtrlBase*& graph = graphs_[family];
    delete graph;
    graph = pages_ != nullptr ? pages_->Layouts().CreateGraph(family, this) : nullptr;
    if (graph == nullptr) return;
    graph->setGeometry(ToWidget(rect));
    graph->Initialize(&system_, ReadoutOf(family));
    graph->setVisible(shownFamily_ == family);
}

CGraphCtrlBase* CChildView::GetGraph(std::uint16_t family) const {
    const auto it = graphs_.find(family);
    return it == graphs_.end() ? nullptr : it->second;
}

void CChildView::LoadGuestReference() {
    if (guestView_.loadReference) guestView_.loadReference();
}

std::function<void(const QString&)> CChildView::ReadoutOf(std::uint16_t family) const {
    // Looked up on every use: the page may come later than the graph.
    return [this, family](const QString& text) {
        if (CSystemClientForm* page = GetBlockDiagram(family)) page->SetCursorReadout(text);
    };
}

// Built anew for every call, so it follows the family on screen. Before CreateViews it holds just
// this window's own commands.
std::vector<CommandTarget*> CChildView::Route() {
    std::vector<CommandTarget*> route;
    if (overview_) route = overview_->Route();
    // The block-diagram page of the shown family.
    if (const auto it = blockDiagrams_.find(shownFamily_);
        it != blockDiagrams_.end() && it->second.commands) {
        route.push_back(it->second.commands);
    }
    route.push_back(&commands_);
    return route;
}

LResult CChildView::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_ACTIVE_DEVICE_CHANGED:
            return OnActiveDeviceChanged(message.wParam);
        case UWM_COMM_THREAD_FAILED:
            return OnCommThreadFailed();
        case UWM_GUEST_MODE_SENT:
            return OnGuestModeSent(message.wParam);
        default:
            return 0;
    }
}

LResult CChildView::OnActiveDeviceChanged(WParam index) {
    // An index at or past MAX_DEVICES names no slot, so it must not reach GetSlot.
    if (index >= static_cast<WParam>(MAX_DEVICES)) return 0;
    const std::uint16_t deviceClass = system_.GetSlot(static_cast<int>(index))->GetDeviceClass();
    // Deselecting keeps the last layout; the analyser flag survives every switch.
    if (deviceClass != shownFamily_) {
        shownFamily_ = deviceClass;
        // The guest view and the analyser are placed here once they exist.
        for (const auto& [family, made] : blockDiagrams_) {
            QWidget* page = made.page;
            page->setVisible(family == deviceClass);
        }
        for (const auto& [family, graph] : graphs_) {
            if (graph) graph->setVisible(family == deviceClass);
        }
        if (deviceClass == DEVICE_CLASS_EQ) {
            // The guest's reference is the newly active equaliser's own, not the last one's.
            if (system_.IsGuest() && guestViews_ != nullptr) guestViews_->LoadGuestView();
            // The loop above has just made the equaliser graph visible; in guest mode this puts
            // the guest view in its place.
            ShowGuestView();
        }
        // The guest view is in neither map, so the loops above do not hide it when another family
        // takes over.
        if (guestView_.widget && deviceClass != DEVICE_CLASS_EQ) guestView_.widget->hide();
        ShowAnalyser();
    }
    update();
    return 0;
}

LResult CChildView::OnCommThreadFailed() {
    // A worker that failed just before the download took the line over is gone already; the
    // port comes back with the download's end, which retries it.
    if (system_.IsPortLent()) return 0;
    system_.ClosePort();
    // With no device there is no removal to tell the floater that the port has gone.
    RefreshNoDeviceFloater();
    return 0;
}
