#include "engine/physics/contact_dispatch.h"

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_shape.h"
#include "engine/physics/physics_entries.h"

namespace lumora::engine {

namespace {

// Every component of the object that takes H, except those being destroyed.
template <class H>
std::vector<Ref<Component>> HandlersOn(SceneObject& object) {
  std::vector<Ref<Component>> out;
  for (const auto& c : object.components()) {
    if (!c->isDestroyPending() && dynamic_cast<H*>(c.get())) out.emplace_back(c.get());
  }
  return out;
}

template <class H, class F>
void SendTo(Collider& self, F&& call) {
  for (const Ref<Component>& ref : HandlersOn<H>(self.sceneObject())) {
    Component* c = ref.Get();
    if (c && !c->isDestroyPending()) call(*dynamic_cast<H*>(c));
  }
}

Collision CollisionFor(Collider& other, const std::vector<ContactPoint>& contacts,
                       Vector3 selfVelocity, Vector3 otherVelocity, bool flip) {
  Collision c;
  c.collider = &other;
  c.rigidbody = other.attachedRigidbody();
  c.relativeVelocity = otherVelocity - selfVelocity;
  c.contacts = contacts;
  if (flip) {
    for (ContactPoint& p : c.contacts) p.normal = -p.normal;
  }
  return c;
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
    if (!trigger && pa->motion != Motion::Dynamic && pb->motion != Motion::Dynamic) continue;
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // Triggers need real overlap; solid contacts count while Bullet keeps them.
      if (trigger && pt.getDistance() > 0.0f) continue;
      ColliderEntry* ea = resolve(m->getBody0(), pt.m_index0);
      ColliderEntry* eb = resolve(m->getBody1(), pt.m_index1);
      if (!ea || !eb || ea == eb) continue;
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
        const Vector3 normal = FromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
        pair.contacts.push_back({FromBt(mid), normal, pt.getDistance()});
      }
    }
  }
  auto diff = [&](std::map<Key, Pair>& before, std::map<Key, Pair>& now, bool trigger) {
    for (auto& [key, pair] : now) {
      queue_.push_back({before.count(key) ? Kind::Stay : Kind::Enter, trigger, key, pair});
    }
    for (auto& [key, pair] : before) {
      if (!now.count(key)) queue_.push_back({Kind::Exit, trigger, key, pair});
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
    queue_[i].done = true;
    const Message m = queue_[i];
    Send(m);
  }
  queue_.clear();
}

void ContactDispatch::End(std::uint64_t id) {
  std::vector<Message> exits;
  auto involves = [id](const Key& k) { return k.first == id || k.second == id; };
  for (Message& m : queue_) {
    if (m.done || !involves(m.key)) continue;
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

bool ContactDispatch::Current(const Message& m) const {
  if (!m.pair.a.Get() || !m.pair.b.Get()) return false;
  if (m.kind == Kind::Exit) return true;
  return (m.trigger ? triggers_ : collisions_).count(m.key) > 0;
}

void ContactDispatch::Send(const Message& m) {
  if (!Current(m)) return;
  Collider* a = m.pair.a.Get();
  Collider* b = m.pair.b.Get();
  if (m.trigger) {
    auto call = [&](Collider& self, Collider& other) {
      SendTo<ITriggerHandler>(self, [&](ITriggerHandler& h) {
        switch (m.kind) {
          case Kind::Enter:
            h.OnTriggerEnter(other);
            break;
          case Kind::Stay:
            h.OnTriggerStay(other);
            break;
          case Kind::Exit:
            h.OnTriggerExit(other);
            break;
        }
      });
    };
    call(*a, *b);
    if (Current(m)) call(*b, *a);
    return;
  }
  auto call = [&](Collider& self, const Collision& c) {
    SendTo<ICollisionHandler>(self, [&](ICollisionHandler& h) {
      switch (m.kind) {
        case Kind::Enter:
          h.OnCollisionEnter(c);
          break;
        case Kind::Stay:
          h.OnCollisionStay(c);
          break;
        case Kind::Exit:
          h.OnCollisionExit(c);
          break;
      }
    });
  };
  call(*a, CollisionFor(*b, m.pair.contacts, m.pair.velocityA, m.pair.velocityB, false));
  if (Current(m)) {
    call(*b, CollisionFor(*a, m.pair.contacts, m.pair.velocityB, m.pair.velocityA, true));
  }
}

}  // namespace lumora::engine
