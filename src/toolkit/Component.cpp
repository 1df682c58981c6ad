#include "toolkit/Component.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/LayoutReader.h"
#include "toolkit/Lock.h"
#include "toolkit/Resources.h"

namespace {

// Guarded by the module lock, as are every component's lists of the
// components it owns and of those it watches or is watched by: editors of
// several threads register with the one menu module at once.
std::vector<TComponent*> globalRoots;

void Erase(std::vector<TComponent*>& list, TComponent* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

int TPropValue::Int() const {
    if (kind != Kind::Integer) throw std::runtime_error("layout: a number was expected");
    return static_cast<int>(integer);
}

bool TPropValue::Bool() const {
    if (kind == Kind::Ident && (text == "True" || text == "true")) return true;
    if (kind == Kind::Ident && (text == "False" || text == "false")) return false;
    throw std::runtime_error("layout: True or False was expected");
}

const std::string& TPropValue::Str() const {
    if (kind != Kind::String && kind != Kind::Ident) throw std::runtime_error("layout: a text was expected");
    return text;
}

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
    if (owner_ == nullptr) return;
    const THold hold(ModuleLock);
    owner_->components_.push_back(this);
}

// Those told of the end hear of it outside the lock.
TComponent::~TComponent() {
    // Owned components go first, the newest first.
    while (!components_.empty()) delete components_.back();
    std::vector<TComponent*> told;
    {
        const THold hold(ModuleLock);
        for (TComponent* other : watched_) Erase(other->notified_, this);
        for (TComponent* other : notified_) Erase(other->watched_, this);
        told.swap(notified_);
        if (owner_ != nullptr) Erase(owner_->components_, this);
    }
    for (TComponent* other : told) other->Notification(this);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : components_)
        if (c->Name == name) return c;
    return nullptr;
}

// One way only: two components that watch each other (a control and the
// menu it was opened with) each keep their own request.
void TComponent::FreeNotification(TComponent* Other) {
    if (Other == nullptr || Other == this) return;
    const THold hold(ModuleLock);
    if (std::find(watched_.begin(), watched_.end(), Other) != watched_.end()) return;
    watched_.push_back(Other);
    Other->notified_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* Other) {
    if (Other == nullptr) return;
    const THold hold(ModuleLock);
    Erase(watched_, Other);
    Erase(Other->notified_, this);
}

bool TComponent::SetProperty(std::string_view name, const TPropValue& value) {
    if (name == "Tag") {
        Tag = value.Int();
        return true;
    }
    return false;
}

void TComponent::AddChildFromLayout(TComponent* child) {
    throw std::runtime_error("layout: " + Name + " holds no object " + child->Name);
}

TComponent* TComponent::Root() const {
    const TComponent* c = this;
    while (c->owner_ != nullptr) c = c->owner_;
    return const_cast<TComponent*>(c);
}

TAnyEvent TComponent::FindLayoutMethod(const std::string& name) const {
    TComponent* root = Root();
    for (const TPublishedMethod& m : root->PublishedMethods())
        if (name == m.Name) return m.Bind(root);
    throw std::runtime_error("layout: no handler " + name);
}

TComponent* TComponent::LayoutReference(const std::string_view ref) const {
    const std::string text(ref);
    const auto dot = text.find('.');
    TComponent* found = nullptr;
    if (dot == std::string::npos) {
        found = Root()->FindComponent(text);
    } else if (TComponent* root = FindGlobalRoot(text.substr(0, dot))) {
        found = root->FindComponent(text.substr(dot + 1));
    }
    if (found == nullptr) throw std::runtime_error("layout: no component " + text);
    return found;
}

void RegisterGlobalRoot(TComponent* root) {
    const THold hold(ModuleLock);
    globalRoots.push_back(root);
}

void UnregisterGlobalRoot(TComponent* root) {
    const THold hold(ModuleLock);
    Erase(globalRoots, root);
}

TComponent* FindGlobalRoot(const std::string& name) {
    const THold hold(ModuleLock);
    for (TComponent* r : globalRoots)
        if (r->Name == name) return r;
    return nullptr;
}

void TComponent::LoadLayout(const char* resourceName) {
    const TEmbeddedResource* r = FindEmbeddedResource(resourceName);
    if (r == nullptr) throw std::runtime_error(std::string("no layout ") + resourceName);
    ReadLayout(*this, std::string(reinterpret_cast<const char*>(r->Data), r->Size));
    LayoutLoaded();
}
