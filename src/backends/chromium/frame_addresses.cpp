/*
 * Keeps two maps fed by observe(). One maps each frame id to the frame's current URL, taken from
 * Page events. The other maps each (session, context id) pair to that context's frame id and
 * origin, taken from Runtime events. document_address joins the two to name the document a context
 * runs in. It prefers the frame's URL and falls back to the context's origin.
 */
#include "src/backends/chromium/frame_addresses.hpp"

#include "src/backends/chromium/json_members.hpp"

namespace kandrel::chromium {

void FrameAddresses::observe(std::string_view session, std::string_view method,
                             const json::Value& params) {
    // A full navigation stores url followed by urlFragment, so the fragment that the browser
    // reports separately stays part of the address.
    if (method == "Page.frameNavigated") {
        if (const json::Value* frame = object_member(params, "frame")) {
            const std::string id = string_member(*frame, "id");
            if (!id.empty()) {
                frame_urls_[id] =
                    string_member(*frame, "url") + string_member(*frame, "urlFragment");
            }
        }
    } else if (method == "Page.navigatedWithinDocument") {
        // A navigation within the document replaces the stored URL with the event's url as it
        // stands.
        const std::string id = string_member(params, "frameId");
        if (!id.empty()) {
            frame_urls_[id] = string_member(params, "url");
        }
    } else if (method == "Page.frameDetached") {
        // A frame that moves to another process ("swap") keeps its document.
        if (string_member(params, "reason") != "swap") {
            frame_urls_.erase(string_member(params, "frameId"));
        }
    } else if (method == "Runtime.executionContextCreated") {
        const json::Value* context = object_member(params, "context");
        if (context == nullptr) {
            return;
        }
        // A context without an id or auxData is ignored. A missing frameId is stored as empty and
        // never matches a frame, because empty frame ids are never stored.
        const auto id = integer_member(*context, "id");
        const json::Value* aux = object_member(*context, "auxData");
        if (!id || aux == nullptr) {
            return;
        }
        contexts_[{std::string{session}, *id}] =
            Context{string_member(*aux, "frameId"), string_member(*context, "origin")};
    } else if (method == "Runtime.executionContextDestroyed") {
        if (const auto id = integer_member(params, "executionContextId")) {
            contexts_.erase({std::string{session}, *id});
        }
    } else if (method == "Runtime.executionContextsCleared") {
        // Drops every context of the session; frame URLs are left alone.
        forget_session(session);
    }
}

void FrameAddresses::forget_session(std::string_view session) {
    std::erase_if(contexts_, [&](const auto& entry) { return entry.first.first == session; });
}

std::optional<std::string> FrameAddresses::document_address(std::string_view session,
                                                            std::int64_t context) const {
    const auto found = contexts_.find(std::pair{std::string{session}, context});
    if (found == contexts_.end()) {
        return std::nullopt;
    }
    // An empty stored URL counts as none, so the origin fallback applies to it too.
    if (const auto url = frame_urls_.find(found->second.frame_id);
        url != frame_urls_.end() && !url->second.empty()) {
        return url->second;
    }
    // A document whose navigation was not reported (the first one of a frame target that was
    // attached late) is known by its context's origin.
    if (!found->second.origin.empty()) {
        return found->second.origin;
    }
    return std::nullopt;
}

}  // namespace kandrel::chromium
