#pragma once
// A configuration entity holds the parsed message of one kind of balance blob and answers the
// game's questions about it. The container (config_container.h) makes one entity per kind, feeds
// it every new message and hands it out by class.
//
// Messages are shared, never copied: a look-up returns a handle into the message that was current
// when it was asked, and a later update replaces the message without touching what readers hold.
// An entity that has no message yet (a fresh start, or a cached all-default message) answers its
// look-ups as for an all-default message.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <google/protobuf/message.h>

#include "base/log.h"

namespace Zestory::Configs {

using ConfigMessage = google::protobuf::Message;

// A shared, read-only part of a configuration message: it keeps the whole message alive.
template <class T>
using ConfigPtr = std::shared_ptr<const T>;

class ProtobuffConfigContainer;

class IConfigEntity {
public:
    virtual ~IConfigEntity() = default;

    // The current message; null before the first update and after one with a message of another type.
    virtual std::shared_ptr<const ConfigMessage> Message() const = 0;
    // The default instance of the entity's message type, from which a blob of its kind is parsed.
    virtual const ConfigMessage& MessageParser() const = 0;
    // Makes a newly parsed message the current one; the entity may rework it and rebuild its tables.
    virtual void UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) = 0;

    // The container that the entity belongs to; entities that read other kinds reach them through it.
    void AttachTo(const ProtobuffConfigContainer& owner) { container = &owner; }

protected:
    const ProtobuffConfigContainer* container = nullptr;
};

// The common part of both families: the typed message and the handles into it.
template <class T>
class TypedConfig : public IConfigEntity {
public:
    std::shared_ptr<const ConfigMessage> Message() const override { return config; }
    const ConfigMessage& MessageParser() const override { return T::default_instance(); }
    // The current message, null before the first update.
    const std::shared_ptr<const T>& Config() const { return config; }

protected:
    explicit TypedConfig(std::string loggerName) : log(std::move(loggerName)) {}

    // Stores the message when it is a T; otherwise clears it and says so.
    bool Store(const std::shared_ptr<ConfigMessage>& configMessage) {
        config = std::dynamic_pointer_cast<const T>(std::shared_ptr<const ConfigMessage>(configMessage));
        if (!config) ReportWrongMessage();
        return config != nullptr;
    }
    virtual void ReportWrongMessage() const = 0;

    // The message to read: the all-default message while there is none.
    const T& Msg() const { return config ? *config : T::default_instance(); }
    // A shared handle to a part of the current message.
    template <class U>
    ConfigPtr<U> Share(const U& part) const {
        return ConfigPtr<U>(config, &part);
    }
    template <class U>
    ConfigPtr<U> Share(const U* part) const {
        return part ? ConfigPtr<U>(config, part) : nullptr;
    }

    Logger log;
    std::shared_ptr<const T> config;
};

// Derived entities: the base stores the message and says "config message has wrong type" for
// any other; entities that keep tables override UpdateConfig and call the base first.
template <class T>
class AbstractConfig : public TypedConfig<T> {
public:
    void UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) override { this->Store(configMessage); }

protected:
    explicit AbstractConfig(std::string loggerName) : TypedConfig<T>(std::move(loggerName)) {}

    // The container, for look-ups into other kinds.
    const ProtobuffConfigContainer& ConfigManager() const {
        if (!this->container) throw std::logic_error("configuration entity outside a container");
        return *this->container;
    }

    void ReportWrongMessage() const override {
        this->log.WithField("type", std::string(T::descriptor()->full_name())).Error("config message has wrong type");
    }
};

// Self-contained entities: each says in its own words that a message was of another type.
template <class T>
class SelfContainedConfig : public TypedConfig<T> {
public:
    void UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) override { this->Store(configMessage); }

protected:
    SelfContainedConfig(std::string loggerName, std::string wrongMessageText)
        : TypedConfig<T>(std::move(loggerName)), wrongMessageText(std::move(wrongMessageText)) {}

    void ReportWrongMessage() const override { this->log.Error(wrongMessageText); }

private:
    std::string wrongMessageText;
};

}  // namespace Zestory::Configs
