/*
 * Compares the pairs of colliders touching in this step with those of the step before and turns
 * the difference into enter, stay and exit messages for both objects. Collect runs after the step:
 * it merges Bullet's contact points into one pair per two colliders and queues the messages.
 * Dispatch then sends them, one side after the other. Handlers may cause End to be called
 * meanwhile, so enters and stays look their pair up when sent, and End sends its exits at once.
 */
#include "engine/physics/contact_dispatch.h"

#include <array>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_shape.h"
#include "engine/physics/physics_entries.h"

namespace lumora::engine {

namespace {

Collision CollisionFor(Collider& other, const std::vector<ContactPoint>& contacts,
                       Vector3 selfVelocity, Vector3 otherVelocity, bool flip) {
  Collision c;
  c.collider = &other;
  c.rigidbody = other.attachedRigidbody();
  // Seen from the receiver: moving at 2 towards a still collider gives -2.
  c.relativeVelocity = otherVelocity - selfVelocity;
  c.contacts = contacts;
  if (flip) {
    // Stored normals point towards the pair's first collider; turned round, they point towards the
    // second when that one is the receiver.
    for (ContactPoint& p : c.contacts) p.normal = -p.normal;
  }
  return c;
}

// Calls, on every handler that is still there, its method for the message's kind: `calls`
// holds the enter, stay and exit methods, in the order of the kinds.
template <class Handler, class Arg>
void Notify(const std::vector<Ref<Component>>& handlers, std::size_t kind, Arg& arg,
            const std::array<void (Handler::*)(Arg&), 3>& calls) {
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.Get();
    // The list was made before the first call, so an earlier handler may have destroyed this one.
    if (!c || c->isDestroyPending()) continue;
    (dynamic_cast<Handler*>(c)->*calls[kind])(arg);
  }
}

}  // namespace

void ContactDispatch::Collect(btDispatcher& dispatcher, const Resolve& resolve,
                              const VelocityOf& velocityOf) {
  std::map<Key, Pair> triggers, collisions;
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const auto* pa = static_cast<const Participant*>(m->getBody0()->getUserPointer());
    const auto* pb = static_cast<const Participant*>(m->getBody1()->getUserPointer());
    if (!pa || !pb) continue;
    const bool trigger = pa->trigger || pb->trigger;
    // Two solid colliders report only if at least one is dynamic; triggers report whatever the
    // motion.
    if (!trigger && pa->motion != Motion::Dynamic && pb->motion != Motion::Dynamic) continue;
    // Only a body of several colliders needs each point's child index to name the collider.
    const bool perPoint =
        (pa->body && pa->body->parts.size() > 1) || (pb->body && pb->body->parts.size() > 1);
    ColliderEntry* ea = perPoint ? nullptr : resolve(m->getBody0(), -1);
    ColliderEntry* eb = perPoint ? nullptr : resolve(m->getBody1(), -1);
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // Triggers need real overlap; solid contacts count while Bullet keeps them.
      if (trigger && pt.getDistance() > 0.0f) continue;
      if (perPoint) {
        ea = resolve(m->getBody0(), pt.m_index0);
        eb = resolve(m->getBody1(), pt.m_index1);
      }
      if (!ea || !eb || ea == eb) continue;
      // The lower id goes first so that a pair keeps its key whichever way round Bullet lists it:
      // ids 7 and 3 give {3, 7}, and a is the collider with id 3.
      const bool swap = eb->id < ea->id;
      const Key key = swap ? Key{eb->id, ea->id} : Key{ea->id, eb->id};
      auto& map = trigger ? triggers : collisions;
      auto [it, added] = map.try_emplace(key);
      Pair& pair = it->second;
      if (added) {
        pair.a = swap ? eb->ref : ea->ref;
        pair.b = swap ? ea->ref : eb->ref;
        pair.velocityA = velocityOf(swap ? m->getBody1() : m->getBody0());
        pair.velocityB = velocityOf(swap ? m->getBody0() : m->getBody1());
      }
      if (!trigger) {
        const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        // Bullet's normal points from body 1 towards body 0, so it is negated when the ids swapped
        // them, to keep it pointing from b towards a.
        const Vector3 normal = FromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
        pair.contacts.push_back({FromBt(mid), normal, pt.getDistance()});
      }
    }
  }
  // Enters and stays read their pair from the map when they are sent; exits keep theirs.
  auto diff = [&](std::map<Key, Pair>& before, std::map<Key, Pair>& now, bool trigger) {
    // A key already in the last step's map means stay, a new one enter, and one found only in the
    // old map exit. With {3, 7} before and {3, 9} now, {3, 9} enters and {3, 7} exits.
    for (const auto& entry : now) {
      queue_.push_back(
          {before.count(entry.first) ? Kind::Stay : Kind::Enter, trigger, entry.first, {}});
    }
    for (auto& [key, pair] : before) {
      if (!now.count(key)) queue_.push_back({Kind::Exit, trigger, key, std::move(pair)});
    }
    before = std::move(now);
  };
  diff(triggers_, triggers, true);
  diff(collisions_, collisions, false);
}

void ContactDispatch::Dispatch() {
  // Handlers may enable, disable or destroy colliders (End marks what that cancels), so the
  // queue is walked by index and entries are checked as they come.
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    if (queue_[i].done) continue;
    // Marked before sending, so that an End caused by a handler does not send this message a
    // second time.
    queue_[i].done = true;
    const Message m = std::move(queue_[i]);
    Send(m);
  }
  queue_.clear();
}

void ContactDispatch::End(std::uint64_t id) {
  // Exits are gathered first and sent only after the maps are updated, so a handler that ends
  // another collider neither disturbs these loops nor meets the same pair again.
  std::vector<Message> exits;
  auto involves = [id](const Key& k) { return k.first == id || k.second == id; };
  for (Message& m : queue_) {
    if (m.done || !involves(m.key)) continue;
    // Waiting enters and stays of this collider are dropped; a waiting exit is sent now instead of
    // later.
    m.done = true;
    if (m.kind == Kind::Exit) exits.push_back(m);
  }
  for (auto* map : {&triggers_, &collisions_}) {
    for (auto it = map->begin(); it != map->end();) {
      if (involves(it->first)) {
        exits.push_back({Kind::Exit, map == &triggers_, it->first, it->second});
        it = map->erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const Message& m : exits) Send(m);
}

const ContactDispatch::Pair* ContactDispatch::PairOf(const Message& m) const {
  if (m.kind == Kind::Exit) return &m.pair;
  const auto& map = m.trigger ? triggers_ : collisions_;
  const auto it = map.find(m.key);
  return it == map.end() ? nullptr : &it->second;
}

std::vector<Ref<Component>> ContactDispatch::HandlersOn(const SceneObject& object, bool trigger) {
  std::vector<Ref<Component>> out;
  for (const auto& owned : object.components()) {
    const Component& c = *owned;
    // Which handlers a type implements is asked once per type: a cross-cast is not cheap.
    auto [it, added] = handlerTypes_.try_emplace(std::type_index(typeid(c)));
    if (added) {
      it->second = {dynamic_cast<const ITriggerHandler*>(&c) != nullptr,
                    dynamic_cast<const ICollisionHandler*>(&c) != nullptr};
    }
    const bool takes = trigger ? it->second.first : it->second.second;
    if (takes && !c.isDestroyPending()) out.emplace_back(owned.get());
  }
  return out;
}

void ContactDispatch::Send(const Message& m) {
  // A handler may end the pair (disable or destroy either collider): each side looks again.
  for (int side = 0; side < 2; ++side) {
    const Pair* pair = PairOf(m);
    Collider* a = pair ? pair->a.Get() : nullptr;
    Collider* b = pair ? pair->b.Get() : nullptr;
    // Once the pair has ended or either collider is gone, the remaining side gets nothing from
    // this message.
    if (!a || !b) return;
    Collider& self = side == 0 ? *a : *b;
    Collider& other = side == 0 ? *b : *a;
    const std::vector<Ref<Component>> handlers = HandlersOn(self.sceneObject(), m.trigger);
    if (handlers.empty()) continue;
    if (m.trigger) {
      Notify<ITriggerHandler, Collider>(
          handlers, static_cast<std::size_t>(m.kind), other,
          {&ITriggerHandler::OnTriggerEnter, &ITriggerHandler::OnTriggerStay,
           &ITriggerHandler::OnTriggerExit});
      continue;
    }
    // The collision holds its own copy of the contacts, since a handler may end the pair and erase
    // its map entry while the others are still being told.
    const Collision collision =
        CollisionFor(other, pair->contacts, side == 0 ? pair->velocityA : pair->velocityB,
                     side == 0 ? pair->velocityB : pair->velocityA, side == 1);
    Notify<ICollisionHandler, const Collision>(
        handlers, static_cast<std::size_t>(m.kind), collision,
        {&ICollisionHandler::OnCollisionEnter, &ICollisionHandler::OnCollisionStay,
         &ICollisionHandler::OnCollisionExit});
  }
}

}  // namespace lumora::engine
