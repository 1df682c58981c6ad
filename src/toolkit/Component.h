// Components: named, tagged, owned objects that free what they own.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Event.h"
#include "toolkit/Types.h"

class TObject {
public:
    virtual ~TObject() = default;
};

class TComponent;

// One property value as a layout gives it.
struct TPropValue {
    enum class Kind { Integer, String, Ident, Set } kind = Kind::Integer;
    long long integer = 0;
    std::string text;               // String and Ident
    std::vector<std::string> items;  // Set

    int Int() const;
    bool Bool() const;
    const std::string& Str() const;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string Name;
    int32_t Tag = 0;
    TComponent* Owner() const { return owner_; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int i) const { return components_[i]; }
    TComponent* FindComponent(const std::string& name) const;

    // Asks to be told (Notification) when Other is destroyed.
    void FreeNotification(TComponent* Other);
    void RemoveFreeNotification(TComponent* Other);

    // Layout loading.
    bool Loading() const { return loading_; }
    void BeginLoading() { loading_ = true; }
    virtual void Loaded() { loading_ = false; }
    // Returns false when the class has no such property.
    virtual bool SetProperty(std::string_view name, const TPropValue& value);
    // A nested object of the layout; the default refuses.
    virtual void AddChildFromLayout(TComponent* child);
    // Handlers the layout may name, and the fields it fills, on a root.
    // A root's table is its class's: one constant, not made anew for each handler read.
    virtual std::span<const TPublishedMethod> PublishedMethods() const { return {}; }
    virtual void BindFields() {}

protected:
    // Reads the named layout resource into this root and binds the fields,
    // then runs LayoutLoaded.
    void LoadLayout(const char* resourceName);
    virtual void LayoutLoaded() {}
    virtual void Notification(TComponent* Gone) { (void)Gone; }
    // The event the layout names for a handler property of this component.
    template <typename E>
    E LayoutEvent(const TPropValue& value) const;
    // The component a layout reference "Root.Name" or "Name" stands for.
    TComponent* LayoutReference(std::string_view ref) const;
    // The same, which must be a T (className names it in the complaint).
    template <typename T>
    T* LayoutReferenceTo(std::string_view ref, const char* className) const {
        if (auto* found = dynamic_cast<T*>(LayoutReference(ref))) return found;
        throw std::runtime_error("layout: " + std::string(ref) + " is no " + className);
    }
    TComponent* Root() const;

private:
    TAnyEvent FindLayoutMethod(const std::string& name) const;

    TComponent* owner_ = nullptr;
    // The three lists: guarded by the module lock.
    std::vector<TComponent*> components_;
    std::vector<TComponent*> notified_;  // told when this goes
    std::vector<TComponent*> watched_;   // those this asked to be told of
    bool loading_ = false;
};

template <typename E>
E TComponent::LayoutEvent(const TPropValue& value) const {
    return FindLayoutMethod(value.Str()).template As<E>();
}

// Roots that layouts of other roots may refer to by name (data modules).
void RegisterGlobalRoot(TComponent* root);
void UnregisterGlobalRoot(TComponent* root);
TComponent* FindGlobalRoot(const std::string& name);

// Finds Name among Root's components and checks its class.
template <typename T>
void BindField(TComponent& Root, T*& Field, const char* Name) {
    Field = dynamic_cast<T*>(Root.FindComponent(Name));
    if (Field == nullptr) throw std::runtime_error(std::string("layout lacks ") + Name);
}
