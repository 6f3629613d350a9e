// The editor window's schematic editing: the left-button state machine (pick up a link's
// input end, draw a new link, move a component), the hover highlight with its action
// icons, and the actions. Every change of the network holds EngineMutex, so that no audio
// step runs through a link or a component while it changes; no lock is held while a
// message box or a dialog waits for the user.
#include "frontpanel/VstWnd.h"

#include <algorithm>
#include <memory>
#include "components/InstEynToMono.h"
#include "components/InstMidiExtIn.h"
#include "components/InstPolyToMono.h"
#include "components/InstRightOut.h"
#include "engine/Drawing.h"
#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "engine/symbols/Symbol.h"
#include "frontpanel/ComponentPropsDlg.h"
#include "frontpanel/ConnectionRules.h"
#include "frontpanel/InstCustomDlg.h"
#include "frontpanel/PanelChain.h"
#include "platform/Dc.h"
#include "platform/MessageBox.h"

namespace {

constexpr Gdiplus::ARGB kHoverFrameColor = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kIconColor = 0x80FFFFFF;
constexpr Gdiplus::ARGB kIconHighlightColor = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kDeleteMarkColor = 0x80FF0000;
constexpr Gdiplus::ARGB kIconMarkColor = 0x800000FF;
constexpr float kHoverPenWidth = 2.0f;
constexpr float kIconPenWidth = 2.0f;
constexpr float kIconCorner = 10.0f;
constexpr int kHoverMargin = 5;
constexpr int kIconBand = 20;       // the strip under the box that holds the icons
constexpr int kIconGap = 2;         // from the box's bottom to the icons' top
constexpr int kHoverAreaBelow = 25; // the hover area reaches this far below the box
constexpr int kAreaGridSize = 1024; // the grid drawn under a redrawn part of the schematic
constexpr int kLastGridPosition = 255;

const char kSoundPathRefusal[] = "Error: the audio outputs, the MIDI input and the mix-down cannot be deleted";
const char kDialogOpenRefusal[] = "Error: a component whose dialog is open cannot be deleted";
// The archive keeps a level's link count and a component's grid position in one byte.
const char kLinkLimitRefusal[] = "Error: a level holds at most 255 links";
const char kGridEndRefusal[] = "Error: a component cannot be moved past grid position 255";
static_assert(CSchematic::kMaxArchiveEntries == 255 && kLastGridPosition == 255, "the refusals name the limits");

// A GDI+ Graphics on a client-area device context of the window, with the views' quality;
// none while the window has no live window.
class ClientGraphics {
public:
    explicit ClientGraphics(CWnd* wnd) : m_dc(wnd)
    {
        if (m_dc.GetSafeHdc()) {
            m_graphics.reset(new Gdiplus::Graphics(m_dc.GetSafeHdc()));
            SetViewQuality(m_graphics.get());
        }
    }
    Gdiplus::Graphics* Get() const { return m_graphics.get(); }

private:
    CClientDC m_dc;
    std::unique_ptr<Gdiplus::Graphics> m_graphics; // freed before the device context
};

// A client-area device context that inverts what it draws (R2_NOT), so that drawing a
// line or frame a second time takes it away again; the raster operation is put back.
class InvertingDC {
public:
    explicit InvertingDC(CWnd* wnd) : m_dc(wnd) { m_previous = m_dc.SetROP2(R2_NOT); }
    ~InvertingDC()
    {
        if (m_dc.GetSafeHdc())
            m_dc.SetROP2(m_previous);
    }
    HDC Get() const { return m_dc.GetSafeHdc(); }
    void Line(int x0, int y0, int x1, int y1)
    {
        m_dc.MoveTo(x0, y0);
        m_dc.LineTo(x1, y1);
    }

private:
    CClientDC m_dc;
    int m_previous = 0;
};

bool LevelFullOfLinks(CInstModule* level)
{
    const CSchematic* schematic = level ? level->GetSchematic() : nullptr;
    return schematic && schematic->m_links.GetSize() >= CSchematic::kMaxArchiveEntries;
}

// Why the editor may not delete the component, or null. The audio outputs, the MIDI input
// and the mix-downs carry the sound (the mix-down's tables are read by the running code),
// and a component whose dialog is open is still in use; a module that holds any of them
// is refused for it.
const char* DeleteRefusal(const CInst* inst)
{
    if (!inst)
        return nullptr;
    CInst* self = const_cast<CInst*>(inst);
    auto* customDialog = dynamic_cast<CInstCustomDlg*>(self);
    if (inst->m_openDialogs > 0 || (customDialog && customDialog->m_pView))
        return kDialogOpenRefusal;
    if (dynamic_cast<CInstRightOut*>(self) || dynamic_cast<CInstMidiExtIn*>(self) ||
        dynamic_cast<CInstPolyToMono*>(self) || dynamic_cast<CInstEynToMono*>(self))
        return kSoundPathRefusal;
    if (const CSynth* synth = inst->m_pSynth)
        if (inst == synth->m_pLeftOut || inst == synth->m_pRightOut || inst == synth->m_pMidiTarget)
            return kSoundPathRefusal;
    if (self->IsModule())
        if (CSchematic* level = static_cast<CInstModule*>(self)->GetSchematic())
            for (int i = 0; i < level->m_insts.GetSize(); ++i)
                if (const char* refusal = DeleteRefusal(level->m_insts.GetAt(i)))
                    return refusal;
    return nullptr;
}

CInstModule* PanelModule(CInst* inst)
{
    if (!inst || !inst->IsModule())
        return nullptr;
    auto* module = static_cast<CInstModule*>(inst);
    return module->m_pPanelStart ? module : nullptr;
}

}  // namespace

// ---- Button down ----

void CVstWnd::OnSchematicLButtonDown(int x, int y)
{
    if (m_pHoverInst) {
        if (m_hoverAction != kActionNone) {
            RunHoverAction();
            EndHover();
            return;
        }
        m_pHoverInst = nullptr;
        EndHover();
    }
    CInstModule* level = m_pSynth ? m_pSynth->m_pViewModule : nullptr;
    if (!level || m_zoom < 1)
        return;
    const int zoom = m_zoom;
    const int gx = GridPoint(x);
    const int gy = GridPoint(y);
    CInstInput* input = level->FindChildInputAt(gx, gy);
    CInstOutput* output = level->FindChildOutputAt(gx, gy);
    if (input && input->GetLinkCount() > 0) {
        m_pDragInput = input;
        m_pRewiredLink = input->GetLink(0);
        m_rewiredAtSwitch = m_pSynth->m_stateSwitches;
        m_rewireX = gx;
        m_rewireY = gy;
        m_bDragging = 1;
        ::SetCapture(m_hWnd);
        return;
    }
    if (output) {
        m_pNewLinkOutput = output;
        m_linkStartX = m_linkEndX = zoom * gx;
        m_linkStartY = m_linkEndY = zoom * gy;
        m_bDragging = 1;
        ::SetCapture(m_hWnd);
        return;
    }
    {
        ClientGraphics graphics(this);
        CInst* hitModule = graphics.Get() ? level->FindModuleAt(this, graphics.Get(), x, y, zoom) : nullptr;
        CInst* inst = level->FindInstAt(x, y, zoom);
        CInstModule* panel = PanelModule(inst);
        if (!hitModule && panel && graphics.Get()) {
            m_bClickHandled = 0;
            const float fx = float(x - zoom * int(panel->m_x)) * (1.0f / float(zoom));
            const float fy = float(y - zoom * int(panel->m_y)) * (1.0f / float(zoom));
            panel->SendMouseEvent(this, 0, POINT{x, y}, fx, fy, graphics.Get(), zoom);
            if (m_bClickHandled)
                return;
        }
    }
    if (CInst* inst = level->FindInstAt(x, y, zoom)) {
        ::SetCapture(m_hWnd);
        m_pMovedInst = inst;
        m_grabX = gx - int(inst->m_x);
        m_grabY = gy - int(inst->m_y);
        m_linkEndX = inst->m_x;
        m_linkEndY = inst->m_y;
        // The frame is drawn where the component stands, so that the first move takes it away.
        InvertingDC dc(this);
        inst->DrawMoveFrame(dc.Get(), zoom, m_linkEndX, m_linkEndY);
    }
}

// ---- Mouse move ----

bool CVstWnd::RewiredLinkMayBeGone()
{
    if (!m_pRewiredLink || !m_pSynth || m_pSynth->m_stateSwitches == m_rewiredAtSwitch)
        return false;
    // A snapshot switch between two messages re-wired the root level: the link picked up
    // may have gone with it, so the drag ends without being carried out.
    EndDrags();
    return true;
}

void CVstWnd::OnSchematicMouseMove(int x, int y)
{
    if (m_zoom < 1 || RewiredLinkMayBeGone())
        return;
    const int zoom = m_zoom;
    const int gx = GridPoint(x);
    const int gy = GridPoint(y);
    if (m_bDragging) {
        InvertingDC dc(this);
        if (m_pRewiredLink) {
            const int sx = zoom * m_pRewiredLink->GetStartX();
            const int sy = zoom * m_pRewiredLink->GetStartY();
            dc.Line(sx, sy, zoom * m_rewireX, zoom * m_rewireY);
            m_rewireX = gx;
            m_rewireY = gy;
            dc.Line(sx, sy, zoom * gx, zoom * gy);
        } else {
            dc.Line(m_linkStartX, m_linkStartY, m_linkEndX, m_linkEndY);
            m_linkEndX = zoom * gx;
            m_linkEndY = zoom * gy;
            dc.Line(m_linkStartX, m_linkStartY, m_linkEndX, m_linkEndY);
        }
        return;
    }
    if (m_pMovedInst) {
        InvertingDC dc(this);
        m_pMovedInst->DrawMoveFrame(dc.Get(), zoom, m_linkEndX, m_linkEndY);
        m_linkEndX = gx - m_grabX;
        m_linkEndY = gy - m_grabY;
        m_pMovedInst->DrawMoveFrame(dc.Get(), zoom, m_linkEndX, m_linkEndY);
        return;
    }
    CInstModule* level = m_pSynth ? m_pSynth->m_pViewModule : nullptr;
    if (!level)
        return;
    if (m_pHoverInst)
        TrackHover(x, y);
    ClientGraphics graphics(this);
    CInst* inst = level->FindInstAt(x, y, zoom);
    if (!inst) {
        SetCursorById(IDC_CURSOR_BACKGROUND);
        return;
    }
    if (CInstModule* panel = PanelModule(inst)) {
        const float fx = float(x - zoom * int(panel->m_x)) * (1.0f / float(zoom));
        const float fy = float(y - zoom * int(panel->m_y)) * (1.0f / float(zoom));
        if (m_pCapture) {
            panel->SendMouseEvent(this, 4, POINT{x, y}, fx, fy, graphics.Get(), zoom);
            return;
        }
        m_bHoverHandled = 0;
        panel->SendMouseEvent(this, 3, POINT{x, y}, fx, fy, graphics.Get(), zoom);
        if (!m_bHoverHandled)
            SetCursorById(IDC_CURSOR_COMPONENT);
    }
    CInstOutput* output = inst->FindOutputAt(gx, gy);
    if (CInstInput* input = inst->FindInputAt(gx, gy)) {
        if (input->GetLinkCount() > 0)
            SetCursorById(IDC_CURSOR_CONNECTOR);
        return;
    }
    if (output) {
        SetCursorById(IDC_CURSOR_CONNECTOR);
        return;
    }
    if (!m_pHoverInst)
        StartHover(x, y, inst);
}

// ---- Button up ----

void CVstWnd::OnSchematicLButtonUp(int x, int y)
{
    if (RewiredLinkMayBeGone())
        return;
    SetCursorById(IDC_CURSOR_BACKGROUND);
    ReleaseOwnCapture();
    if (m_zoom < 1)
        return;
    const int zoom = m_zoom;
    const int gx = GridPoint(x);
    const int gy = GridPoint(y);
    if (!m_bDragging) {
        if (CInst* inst = m_pMovedInst) {
            // A drop at grid 0 or less is not carried out; one that the grab offset takes
            // below 0 stops at the edge, and one past the grid's last position is refused.
            const int newX = std::max(gx - m_grabX, 0);
            const int newY = std::max(gy - m_grabY, 0);
            const bool onGrid = gx > 0 && gy > 0;
            const bool pastEnd = onGrid && (newX > kLastGridPosition || newY > kLastGridPosition);
            if (onGrid && !pastEnd) {
                {
                    CSingleLock lock(&EngineMutex, true);
                    inst->m_x = BYTE(newX);
                    inst->m_y = BYTE(newY);
                }
                inst->MoveWindowControls(this, m_toolMode, x, y, zoom);
                inst->OnMoved();
            }
            m_pMovedInst = nullptr;
            DropCache();
            Invalidate(TRUE);
            if (pastEnd)
                AfxMessageBox(kGridEndRefusal, MB_OK);
        } else if (m_pCapture) {
            ClientGraphics graphics(this);
            m_pCapture->MouseEventRight(this, 2, POINT{x, y}, (float(x) + 0.5f) / float(zoom),
                                        (float(y) + 0.5f) / float(zoom), graphics.Get(), zoom, 0);
        }
        return;
    }
    CInstModule* level = m_pSynth ? m_pSynth->m_pViewModule : nullptr;
    CInstInput* target = level ? level->FindChildInputAt(gx, gy) : nullptr;
    if (CLink* link = m_pRewiredLink) {
        if (target == link->m_pInstInput) {
            // Dropped where it was picked up: the link keeps its place among the input's links.
        } else if (target) {
            const CString refusal = RefuseMovedEnd(link->m_pInstInput, target);
            if (refusal.IsEmpty()) {
                CSingleLock lock(&EngineMutex, true);
                link->SetInput(target);
            } else {
                AfxMessageBox(refusal, MB_OK);
            }
        } else if (gx != link->GetEndX() || gy != link->GetEndY()) {
            // Dropped on empty space: the link goes.
            CSingleLock lock(&EngineMutex, true);
            if (CInstModule* owner = link->m_pOwner ? link->m_pOwner : level)
                owner->RemoveLink(link);
            link->SetInput(nullptr);
            link->SetOutput(nullptr);
            delete link;
            m_pNewLinkOutput = nullptr;
        }
        m_pRewiredLink = nullptr;
    } else if (m_pNewLinkOutput && target && level) {
        CString refusal = RefuseNewLink(m_pNewLinkOutput, target);
        if (refusal.IsEmpty() && LevelFullOfLinks(level))
            refusal = kLinkLimitRefusal;
        if (refusal.IsEmpty()) {
            auto* link = new CLink(level);
            CSingleLock lock(&EngineMutex, true);
            link->SetInput(target);
            link->SetOutput(m_pNewLinkOutput);
            level->AddLink(link);
            m_pNewLinkOutput = nullptr;
        } else {
            AfxMessageBox(refusal, MB_OK);
        }
    }
    DropCache();
    Invalidate(TRUE);
    m_bDragging = 0;
    m_pRewiredLink = nullptr;
}

// ---- Losing the mouse ----

void CVstWnd::OnCaptureChanged(HWND newCapture)
{
    // Taking the capture again, or the button-up letting it go, ends nothing.
    if (newCapture == m_hWnd || m_bReleasingCapture)
        return;
    EndDrags();
}

void CVstWnd::ReleaseOwnCapture()
{
    m_bReleasingCapture = 1;
    ::ReleaseCapture();
    m_bReleasingCapture = 0;
}

void CVstWnd::EndDrags()
{
    const bool drawnOver = m_bDragging || m_pMovedInst;
    // The fields go first: the end event and the release bring messages back here.
    m_bDragging = 0;
    m_pRewiredLink = nullptr;
    m_pDragInput = nullptr;
    m_pNewLinkOutput = nullptr;
    m_pMovedInst = nullptr;
    EndViewCapture(this);
    if (!HasWindow())
        return;
    if (drawnOver) {
        DropCache();
        Invalidate(TRUE);
    }
    if (::GetCapture() == m_hWnd)
        ReleaseOwnCapture();
}

// ---- Hover ----

void CVstWnd::StartHover(int, int, CInst* inst)
{
    if (!inst || m_zoom < 1)
        return;
    const int z = m_zoom;
    const int bx = z * int(inst->m_x);
    const int by = z * int(inst->m_y);
    int left, top, w, h;
    if (inst->IsModule()) {
        const int* box = static_cast<CInstModule*>(inst)->m_box;
        left = bx + z * (box[0] - 1);
        top = by + z * box[1];
        w = z * (box[2] + 2);
        h = z * box[3];
    } else if (const CSymbol* record = inst->m_pSymbol) {
        left = int(bx + z * record->m_extentX);
        top = int(by + z * record->m_extentY);
        w = int(z * record->m_extentWidth);
        h = int(z * record->m_extentHeight);
    } else {
        return;
    }
    SetCursorById(IDC_CURSOR_COMPONENT);
    m_hoverBox = RECT{left, top, left + w, top + h};
    const int n = inst->GetEditKind();
    {
        ClientGraphics graphics(this);
        if (Gdiplus::Graphics* g = graphics.Get()) {
            Gdiplus::Pen pen{Gdiplus::Color(kHoverFrameColor), kHoverPenWidth};
            DrawRoundRect(g, &pen, float(left), float(top), float(w), float(h), float(2 * z));
            for (int i = 0; i < n; ++i)
                DrawActionIcon(g, kIconColor, left + kActionIconStep * i, top + h + kIconGap, inst->MapEditCode(i),
                               false);
        }
    }
    RECT client;
    GetClientRect(&client);
    const int areaLeft = std::max(0, left - kHoverMargin);
    const int areaTop = std::max(0, top - kHoverMargin);
    const int areaRight = kActionIconStep * n > w ? left + kActionIconStep * n + kHoverMargin
                                                  : std::min(left + w + kHoverMargin, int(client.right) + 1);
    const int areaBottom = std::min(top + h + kHoverAreaBelow, int(client.bottom) + 1);
    m_hoverImageRect = RECT{areaLeft, areaTop, areaRight, areaBottom};
    delete m_pHoverImage;
    m_pHoverImage = nullptr;
    if (areaRight > areaLeft && areaBottom > areaTop)
        m_pHoverImage = new Gdiplus::Bitmap(areaRight - areaLeft, areaBottom - areaTop, PixelFormat32bppARGB);
    m_pHoverInst = inst;
}

void CVstWnd::TrackHover(int x, int y)
{
    CInst* inst = m_pHoverInst;
    if (!inst)
        return;
    const RECT box = m_hoverBox;
    const RECT area = m_hoverImageRect;
    const int n = inst->GetEditKind();
    if (x > box.left && x < box.left + kActionIconStep * n && y > box.bottom && y < box.bottom + kIconBand) {
        const int chosen = (x - box.left) / kActionIconStep;
        const int areaWidth = area.right - area.left;
        const int areaHeight = area.bottom - area.top;
        m_hoverAction = inst->MapEditCode(chosen);
        if (areaWidth < 1 || areaHeight < 1)
            return;
        Gdiplus::Bitmap picture(areaWidth, areaHeight, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics g(&picture);
            SetViewQuality(&g);
            DrawSchematicArea(&g, area.left, area.top, areaWidth, areaHeight);
            g.ResetTransform();
            Gdiplus::Pen pen{Gdiplus::Color(kHoverFrameColor), kHoverPenWidth};
            DrawRoundRect(&g, &pen, float(box.left - area.left), float(box.top - area.top),
                          float(box.right - box.left), float(box.bottom - box.top), float(2 * m_zoom));
            for (int j = 0; j < n; ++j)
                DrawActionIcon(&g, j == chosen ? kIconHighlightColor : kIconColor,
                               box.left - area.left + kActionIconStep * j, box.bottom - area.top + kIconGap,
                               inst->MapEditCode(j), j == chosen);
        }
        ClientGraphics graphics(this);
        if (Gdiplus::Graphics* g = graphics.Get())
            g->DrawImage(&picture, int(area.left), int(area.top), areaWidth, areaHeight);
        return;
    }
    if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom + kIconBand) {
        // On the box the pending action is none; in the band beside the icons nothing changes.
        if (y < box.bottom) {
            SetCursorById(IDC_CURSOR_COMPONENT);
            m_hoverAction = kActionNone;
        }
        return;
    }
    EndHover();
    // Edit controls that the highlight drew over show again.
    if (inst->m_pParent)
        inst->m_pParent->ShowLevelControls();
    m_pHoverInst = nullptr;
    m_hoverAction = kActionNone;
}

void CVstWnd::EndHover()
{
    if (!m_pHoverImage)
        return;
    const RECT area = m_hoverImageRect;
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    {
        Gdiplus::Graphics g(m_pHoverImage);
        DrawSchematicArea(&g, area.left, area.top, areaWidth, areaHeight);
    }
    ClientGraphics graphics(this);
    if (Gdiplus::Graphics* g = graphics.Get())
        g->DrawImage(m_pHoverImage, int(area.left), int(area.top), areaWidth, areaHeight);
}

void CVstWnd::DrawSchematicArea(Gdiplus::Graphics* graphics, int left, int top, int width, int height)
{
    if (!graphics)
        return;
    // A draw pass like the paint's: no other thread replaces what the level draws with.
    CGuiLock lock;
    SetViewQuality(graphics);
    Gdiplus::SolidBrush grey{Gdiplus::Color(kBackgroundColor)};
    graphics->FillRectangle(&grey, 0, 0, width, height);
    graphics->ResetTransform();
    graphics->TranslateTransform(float(-left), float(-top));
    DrawGridLines(graphics, kAreaGridSize, kAreaGridSize);
    if (m_pSynth && m_pSynth->m_pViewModule)
        m_pSynth->m_pViewModule->DrawSchematic(this, graphics, m_zoom);
    graphics->TranslateTransform(float(left), float(top));
}

void CVstWnd::DrawActionIcon(Gdiplus::Graphics* graphics, Gdiplus::ARGB color, int x, int y, int code,
                             bool highlighted)
{
    if (!graphics)
        return;
    const float size = float(kActionIconSize);
    FillRoundRectColor(graphics, Gdiplus::Color(color), float(x), float(y), size, size, kIconCorner);
    Gdiplus::Pen red{Gdiplus::Color(kDeleteMarkColor), kIconPenWidth};
    Gdiplus::Pen blue{Gdiplus::Color(kIconMarkColor), kIconPenWidth};
    switch (code) {
    case kActionDelete:  // a cross
        graphics->DrawLine(&red, x + 2, y + 2, x + 14, y + 14);
        graphics->DrawLine(&red, x + 14, y + 2, x + 2, y + 14);
        break;
    case kActionCaption:  // an "N"
        graphics->DrawLine(&blue, x + 3, y + 13, x + 3, y + 3);
        graphics->DrawLine(&blue, x + 3, y + 3, x + 13, y + 13);
        graphics->DrawLine(&blue, x + 13, y + 13, x + 13, y + 3);
        break;
    case kActionEnter:
    case 4:
    case 5:  // a triangle, point down
        graphics->DrawLine(&blue, x + 3, y + 3, x + 8, y + 13);
        graphics->DrawLine(&blue, x + 13, y + 3, x + 8, y + 13);
        graphics->DrawLine(&blue, x + 3, y + 3, x + 13, y + 3);
        break;
    default:
        break;
    }
    if (highlighted)
        DrawRoundRect(graphics, &blue, float(x), float(y), size, size, kIconCorner);
}

// ---- Actions ----

void CVstWnd::RunHoverAction()
{
    CInst* inst = m_pHoverInst;
    if (!inst)
        return;
    const int code = m_hoverAction;
    switch (code) {
    case kActionDelete: {
        m_pHoverInst = nullptr;
        m_hoverAction = kActionNone;
        if (const char* refusal = DeleteRefusal(inst)) {
            AfxMessageBox(refusal, MB_OK);
            return;
        }
        CInstModule* level = inst->m_pParent;
        if (!level)
            return;
        // The level deletes every selected component: none that must stay is among them.
        CSchematic* schematic = level->GetSchematic();
        for (int i = 0; schematic && i < schematic->m_insts.GetSize(); ++i)
            if (CInst* other = schematic->m_insts.GetAt(i))
                if (other->m_bSelected && DeleteRefusal(other))
                    other->m_bSelected = 0;
        inst->m_bSelected = 1;
        level->DeleteSelected();
        DropCache();
        Invalidate(TRUE);
        return;
    }
    case kActionCaption: {
        CComponentPropsDlg dialog(this);
        dialog.m_name = inst->m_caption;
        ++inst->m_openDialogs;
        const INT_PTR result = dialog.DoModal();
        --inst->m_openDialogs;
        if (result == IDOK) {
            {
                CSingleLock lock(&EngineMutex, true);
                inst->m_caption = dialog.m_name;
            }
            DropCache();
            Invalidate(TRUE);
        }
        m_pHoverInst = nullptr;
        m_hoverAction = kActionNone;
        return;
    }
    case kActionEnter:
        if (inst->IsModule() && m_pSynth)
            m_pSynth->m_pPendingViewModule = static_cast<CInstModule*>(inst);
        m_pHoverInst = nullptr;
        m_hoverAction = kActionNone;
        return;
    default:
        // The hover and its code stay, so the next click on the icon runs it again.
        inst->OnEditAction(code, this);
        return;
    }
}

void CVstWnd::ForgetComponent(CInst* inst)
{
    if (!inst)
        return;
    if (m_pHoverInst == inst) {
        m_pHoverInst = nullptr;
        m_hoverAction = kActionNone;
    }
    if (m_pMovedInst == inst)
        m_pMovedInst = nullptr;
    if (m_pCapture == inst)
        m_pCapture = nullptr;
    if (m_pDragInput && m_pDragInput->m_pOwner == inst)
        m_pDragInput = nullptr;
    if (m_pNewLinkOutput && m_pNewLinkOutput->m_pOwner == inst) {
        m_pNewLinkOutput = nullptr;
        if (!m_pRewiredLink)
            m_bDragging = 0;
    }
    if (CLink* link = m_pRewiredLink) {
        const bool atInst = (link->m_pInstInput && link->m_pInstInput->m_pOwner == inst) ||
                            (link->m_pInstOutput && link->m_pInstOutput->m_pOwner == inst);
        if (atInst) {
            m_pRewiredLink = nullptr;
            m_bDragging = 0;
        }
    }
}
