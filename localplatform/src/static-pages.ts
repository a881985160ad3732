/**
 * Small documents the app links to: the terms and privacy pages, the demo user's picture, the
 * catalog logos and the avatars' category images (all drawn in code, so the repository holds no
 * binary art for them).
 */
import express from 'express';
import { categoryImage } from './media/category-art';
import { escapeHtml } from './oidc/pages';

const LEGAL: Record<string, { title: string; text: string }> = {
  terms: {
    title: 'Условия использования',
    text: 'Это локальная копия платформы Miravel для разработки и тестов. Условия настоящей платформы опубликованы на её сайте.',
  },
  privacy: {
    title: 'Политика конфиденциальности',
    text: 'Локальная платформа хранит данные только в памяти и удаляет их при остановке.',
  },
};

function initialsSvg(initials: string, background: string): string {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
<rect width="128" height="128" rx="64" fill="${background}"/>
<text x="64" y="78" font-family="sans-serif" font-size="44" font-weight="600" fill="#fff" text-anchor="middle">${escapeHtml(initials)}</text>
</svg>`;
}

export function staticRouter(_publicBaseUrl: string): express.Router {
  const router = express.Router();

  router.get('/legal/:page', (req, res, next) => {
    const page = LEGAL[req.params.page];
    if (!page) return next();
    res
      .type('html')
      .send(
        `<!DOCTYPE html><html lang="ru"><head><meta charset="utf-8"><title>${page.title}</title></head>` +
          `<body><h1>${page.title}</h1><p>${page.text}</p></body></html>`,
      );
  });

  router.get('/media/zentrova-media/:category.png', (req, res, next) => {
    const png = categoryImage(req.params.category);
    if (!png) return next();
    res.type('png').set('Cache-Control', 'public, max-age=3600').send(png);
  });

  // The picture the remote-image agent's answer names; the request log shows when it is fetched.
  router.get('/media/agent-images/diagram.png', (_req, res) => {
    res.type('png').set('Cache-Control', 'no-store').send(categoryImage('integrations'));
  });

  router.get('/media/avatars/demo-user.svg', (_req, res) => {
    res.type('image/svg+xml').send(initialsSvg('АД', '#3b5bfd'));
  });

  router.get('/media/logos/:name.svg', (req, res) => {
    const letter = req.params.name.slice(0, 1).toUpperCase();
    res.type('image/svg+xml').send(initialsSvg(letter, '#0f9d75'));
  });

  return router;
}
